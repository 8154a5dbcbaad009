#pragma once
// What a playback needs from the window around it: the played log's event
// marks, the seek bar, the report log's jump lines and the playback buttons
// at the loop's end. The loop itself reads, paces and seeks the file.

#include <cstdint>
#include <string>

class PlayedFileView {
public:
    // The event marks recorded beside the played log.
    virtual void LoadMarks(const std::string& logPath) = 0;
    virtual void ShowSeekBar(bool shown) = 0;
    // The playback jumped to byte `target` of `length` (the seek bar or a key).
    virtual void Jumped(int64_t target, int64_t length) = 0;
    // The loop has left the file: the playback buttons go off.
    virtual void LoopEnded() = 0;

protected:
    ~PlayedFileView() = default;
};
