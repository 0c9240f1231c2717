/*
 * Creating or destroying an OleThread does nothing here; initialized_ stays false.
 */
#include "platform/ole.h"

namespace pw {

OleThread::OleThread() = default;

OleThread::~OleThread() = default;

}  // namespace pw
