# Precompiled headers: the Qt, GoogleTest and standard headers nearly every
# file of the program and of the tests includes are parsed once per library
# instead of once per file, which is most of a build's time. A compiler that
# finds a precompiled header unusable parses the headers as usual, so the
# build never depends on it; -DPELAGRIX_PCH=OFF leaves it out altogether
# (to check that every file includes what it uses).
option(PELAGRIX_PCH "Precompile the common Qt, GoogleTest and standard headers" ON)

set(PELAGRIX_PCH_STD
  <algorithm> <atomic> <chrono> <cstdint> <cstdio> <cstring> <functional> <map> <memory>
  <optional> <string> <string_view> <vector>)
set(PELAGRIX_PCH_QT
  <QApplication> <QCheckBox> <QComboBox> <QCoreApplication> <QDialog> <QFont> <QImage>
  <QLabel> <QLineEdit> <QPainter> <QPlainTextEdit> <QProgressBar> <QPushButton> <QSettings>
  <QString> <QTimer> <QWidget>)
set(PELAGRIX_PCH_TEST <gtest/gtest.h> <QTest> <QTemporaryDir>)

# GCC 12 does not keep the system-header mark of headers that come from a
# precompiled header, so its false -Warray-bounds and -Wstringop-overflow
# reports on std::string's own copies (inlined into the tests' string
# concatenations at -O2) would reach us. The tests leave those two out when
# they use a precompiled header; the program's code keeps them.
function(pelagrix_quiet_pch_string_warnings target)
  if(PELAGRIX_PCH)
    target_compile_options(${target} PRIVATE
      $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-stringop-overflow>)
  endif()
endfunction()

# pelagrix_precompile(TARGET HEADERS...): TARGET parses HEADERS once.
function(pelagrix_precompile target)
  if(PELAGRIX_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# pelagrix_reuse_precompiled(TARGET FROM): TARGET uses FROM's precompiled
# headers (the two must be compiled with the same flags and definitions).
function(pelagrix_reuse_precompiled target from)
  if(PELAGRIX_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
