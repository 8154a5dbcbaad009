#pragma once
// What every test binary shares, whatever layer it tests: waiting on a
// condition, counting text, and the hooks the test main runs around the
// cases (the window fixture installs its reset through them).

#include <chrono>
#include <functional>
#include <string>

// Run before every test case and once after the last one, before Qt shuts
// down; each empty until something installs it.
void SetBetweenTestsHook(std::function<void()> hook);
void SetAfterAllTestsHook(std::function<void()> hook);
void RunBetweenTestsHook();
void RunAfterAllTestsHook();

// Dispatches events until `condition` holds or `timeout` passes; returns the
// condition's last value.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Number of times `needle` occurs in `haystack`.
size_t CountOf(const std::string& haystack, const std::string& needle);
