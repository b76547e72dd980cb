#pragma once

#include <cstddef>
#include <cstdint>

struct xcb_connection_t;

namespace hk240 {

// Reads the text of the X11 CLIPBOARD selection through a connection and an unmapped window of its
// own, so the sampling thread can read without the user-interface toolkit. Open and Close on one
// thread, ReadText on another one in between.
class ClipboardReader
{
public:
    static constexpr int TimeoutMs = 20;
    static constexpr std::size_t MaxTextBytes = 255;

    ClipboardReader() = default;
    ~ClipboardReader();
    ClipboardReader(const ClipboardReader &) = delete;
    ClipboardReader &operator=(const ClipboardReader &) = delete;

    // Connects to the display of DISPLAY (or `display`). False when there is none; ReadText then
    // always answers "no reading".
    bool Open(const char *display = nullptr);
    void Close();
    bool IsOpen() const { return connection != nullptr; }

    // Copies the clipboard's text, zero-terminated, into `text`. False ("no reading") without an
    // owner, on refusal, on a time-out, for an incremental transfer, for non-text data and for
    // texts longer than MaxTextBytes or than `capacity` - 1. After a time-out it answers false at
    // once until the late answer arrives or the clipboard changes hands, so a hung owner costs one
    // time-out, not one per read. A non-zero `deadlineNanos` (CLOCK_MONOTONIC) ends the wait earlier
    // than the time-out; every round trip to the X server keeps to it, so a stalled server costs no
    // more than a silent owner.
    bool ReadText(char *text, std::size_t capacity, std::int64_t deadlineNanos = 0);

private:
    enum class Answer { Text, Refused, TimedOut };
    Answer Request(std::uint32_t target, std::int64_t deadline, std::uint32_t &property);
    bool TakeProperty(std::uint32_t property, std::int64_t deadline, char *text, std::size_t capacity);
    bool StillPending(std::int64_t deadline);
    // False when the server did not answer by the deadline.
    bool SelectionOwner(std::int64_t deadline, std::uint32_t &owner);
    // The reply to request `sequence`, or nullptr on an error or once the deadline passed (the late
    // reply is then discarded). Free it with std::free.
    void *WaitReply(unsigned sequence, std::int64_t deadline);

    static constexpr int PropertyCount = 4;
    static constexpr std::int64_t OwnerGraceNanos = 2000000;

    xcb_connection_t *connection = nullptr;
    std::uint32_t window = 0;
    std::uint32_t clipboardAtom = 0;
    std::uint32_t utf8StringAtom = 0;
    std::uint32_t incrAtom = 0;
    // Unique to the process and rotated, so a late answer to an earlier request never lands in the
    // property the current request waits for.
    std::uint32_t properties[PropertyCount] = {};
    int nextProperty = 0;
    bool pending = false;
    std::uint32_t pendingOwner = 0;
};

} // namespace hk240
