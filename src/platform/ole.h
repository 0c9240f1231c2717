#pragma once

// OLE seam: OLE set up on the calling thread for as long as an OleThread
// lives, as the mail client has it on the thread that calls the plug-in. The
// programs that stand in for the client (the tests, the benchmarks, the
// corpus replays) make one at the start of main.
//   Windows: OleInitialize and OleUninitialize.
//   POSIX:   nothing.

namespace pw {

class OleThread {
 public:
  OleThread();
  ~OleThread();
  OleThread(const OleThread&) = delete;
  OleThread& operator=(const OleThread&) = delete;

 private:
  [[maybe_unused]] bool initialized_ = false;
};

}  // namespace pw
