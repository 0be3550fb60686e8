// The keyboard: the queue of key presses between the host and the program.
// Hosts may push keys from their own thread, so the queue has a lock.
#include <deque>
#include <mutex>
#include <string>

#include "machine/console.h"
#include "machine/host.h"
#include "machine/internal.h"
#include "machine/journal.h"
#include "machine/services_state.h"

namespace {

constexpr size_t KeyQueueSize = 15;
std::mutex keyMutex;
std::deque<std::string> keyQueue;

}  // namespace

void ResetKeyQueue() {
    std::lock_guard<std::mutex> lock(keyMutex);
    keyQueue.clear();
}

bool MachinePushKey(const std::string& keyText) {
    // A press that finds the queue full still arrived.
    JournalArrival();
    std::lock_guard<std::mutex> lock(keyMutex);
    if (keyQueue.size() >= KeyQueueSize) return false;
    keyQueue.push_back(keyText);
    return true;
}

int MachineQueuedKeys() {
    std::lock_guard<std::mutex> lock(keyMutex);
    return static_cast<int>(keyQueue.size());
}

std::string TakeKey() {
    return JournalTakeKey();
}

std::string TakeQueuedKey() {
    std::lock_guard<std::mutex> lock(keyMutex);
    if (keyQueue.empty()) return "";
    std::string key = std::move(keyQueue.front());
    keyQueue.pop_front();
    return key;
}

std::string PollKey() {
    std::string key = TakeKey();
    // Every caller polls in a loop, so an empty poll lets the host rest.
    if (key.empty()) WaitAfterEmptyPoll();
    return key;
}
