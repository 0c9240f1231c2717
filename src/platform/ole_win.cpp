/*
 * Balances a successful OleInitialize, S_FALSE included, with one OleUninitialize at destruction.
 */
#include <windows.h>
#include <ole2.h>

#include "platform/ole.h"

namespace pw {

OleThread::OleThread() : initialized_(SUCCEEDED(OleInitialize(nullptr))) {}

OleThread::~OleThread() {
  if (initialized_) OleUninitialize();
}

}  // namespace pw
