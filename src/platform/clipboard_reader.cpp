/*
 * Reads the X11 CLIPBOARD as text over a private xcb connection and an input-only window, keeping
 * every wait under a deadline. In ReadText, Request sends a ConvertSelection into one of several
 * rotated properties and polls events until the matching SelectionNotify, a refusal or the
 * deadline. TakeProperty then fetches and deletes that property, and WaitReply replaces each
 * blocking reply call with polling on the connection's descriptor. After a time-out, the pending
 * flag and the owner recorded then make later reads fail at once, until StillPending sees the late
 * notify or a change of owner.
 */
#include "platform/clipboard_reader.h"

#include "platform/clock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace hk240 {

namespace {

// Frees an xcb reply with std::free when it leaves scope, so every early return releases it;
// copying is deleted so one reply is never freed twice.
template <typename T> struct Owned
{
    T *p;
    explicit Owned(T *reply) : p(reply) {}
    ~Owned() { std::free(p); }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

bool IsSelectionNotify(const xcb_generic_event_t *event)
{
    // The top bit of response_type marks events sent by another client; masking it lets a
    // SelectionNotify that the owner sends through SendEvent match.
    return (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
}

} // namespace

ClipboardReader::~ClipboardReader()
{
    Close();
}

bool ClipboardReader::Open(const char *display)
{
    Close();
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Walks to the screen number that xcb_connect chose; a number beyond the listed screens fails
    // the open.
    for (int i = 0; i < screenNumber && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (it.rem == 0) {
        xcb_disconnect(c);
        return false;
    }
    connection = c;
    window = xcb_generate_id(c);
    xcb_create_window(c, 0, window, it.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);

    // The property names include the process id and an index, so two processes on one display
    // never share them.
    char names[3 + PropertyCount][48] = {"CLIPBOARD", "UTF8_STRING", "INCR"};
    for (int i = 0; i < PropertyCount; ++i)
        std::snprintf(names[3 + i], sizeof names[0], "HK240_CLIPBOARD_%ld_%d", static_cast<long>(getpid()),
                      i);
    // All intern requests are sent before any reply is awaited, so the seven atoms cost one round
    // trip instead of seven.
    xcb_intern_atom_cookie_t cookies[3 + PropertyCount];
    for (int i = 0; i < 3 + PropertyCount; ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    std::uint32_t atoms[3 + PropertyCount] = {};
    for (int i = 0; i < 3 + PropertyCount; ++i) {
        Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        // A missing reply leaves the atom as none; of the atoms, only a missing CLIPBOARD atom
        // fails the open below.
        atoms[i] = reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
    }
    clipboardAtom = atoms[0];
    utf8StringAtom = atoms[1];
    incrAtom = atoms[2];
    for (int i = 0; i < PropertyCount; ++i)
        properties[i] = atoms[3 + i];
    pending = false;
    nextProperty = 0;
    xcb_flush(c);
    if (clipboardAtom == XCB_ATOM_NONE || xcb_connection_has_error(c) != 0) {
        Close();
        return false;
    }
    return true;
}

void ClipboardReader::Close()
{
    if (connection == nullptr)
        return;
    xcb_destroy_window(connection, window);
    xcb_disconnect(connection);
    connection = nullptr;
    pending = false;
}

void *ClipboardReader::WaitReply(unsigned sequence, std::int64_t deadline)
{
    // A blocking *_reply() would wait as long as the X server takes; under load that alone made a
    // block run past its deadline, so every round trip on the sampling thread waits by the clock.
    xcb_flush(connection);
    const int fd = xcb_get_file_descriptor(connection);
    // Polls for the reply, then sleeps in ppoll on the socket for at most the time left; EINTR
    // just repeats the loop.
    for (;;) {
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        if (xcb_poll_for_reply(connection, sequence, &reply, &error) != 0) {
            std::free(error);
            return reply;
        }
        if (xcb_connection_has_error(connection) != 0)
            return nullptr;
        const std::int64_t left = deadline - MonotonicNanos();
        if (left <= 0) {
            // Discarding makes xcb drop the reply when it arrives instead of keeping it.
            xcb_discard_reply(connection, sequence);
            return nullptr;
        }
        pollfd p{fd, POLLIN, 0};
        // The remaining nanoseconds split into seconds and remainder; 1500000 ns gives 0 s and
        // 1500000 ns.
        const timespec wait{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        if (ppoll(&p, 1, &wait, nullptr) < 0 && errno != EINTR) {
            xcb_discard_reply(connection, sequence);
            return nullptr;
        }
    }
}

bool ClipboardReader::SelectionOwner(std::int64_t deadline, std::uint32_t &owner)
{
    const xcb_get_selection_owner_cookie_t cookie = xcb_get_selection_owner(connection, clipboardAtom);
    Owned<xcb_get_selection_owner_reply_t> reply(
        static_cast<xcb_get_selection_owner_reply_t *>(WaitReply(cookie.sequence, deadline)));
    if (!reply)
        return false;
    owner = reply->owner;
    return true;
}

bool ClipboardReader::StillPending(std::int64_t deadline)
{
    // Any answer now is the late one: at most one request is ever outstanding.
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
        // Deleting the delivered property frees the server's copy of data that no one will read.
        if (IsSelectionNotify(event)) {
            const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
            if (notify->property != XCB_ATOM_NONE)
                xcb_delete_property(connection, window, notify->property);
            pending = false;
        }
        std::free(event);
    }
    // An owner that cannot be asked in time counts as unchanged: the read misses, the grid holds.
    std::uint32_t owner = 0;
    // If the owner was unknown at the time-out, pendingOwner is none, so any current owner ends
    // the wait; a query that gets no answer keeps the read pending.
    if (pending && SelectionOwner(deadline, owner) && owner != pendingOwner)
        pending = false;
    return pending;
}

ClipboardReader::Answer ClipboardReader::Request(std::uint32_t target, std::int64_t deadline,
                                                 std::uint32_t &property)
{
    // The property names rotate through PropertyCount entries, so this request writes to a name
    // that the previous PropertyCount - 1 requests did not use.
    property = properties[nextProperty];
    nextProperty = (nextProperty + 1) % PropertyCount;
    xcb_convert_selection(connection, window, clipboardAtom, target, property, XCB_CURRENT_TIME);
    xcb_flush(connection);

    const int fd = xcb_get_file_descriptor(connection);
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            bool ours = false;
            bool refused = false;
            if (IsSelectionNotify(event)) {
                const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
                // Notifies for other windows or selections are ignored; ours carry our property,
                // none for a refusal, or an older request's property.
                if (notify->requestor == window && notify->selection == clipboardAtom) {
                    if (notify->property == property) {
                        ours = true;
                    } else if (notify->property == XCB_ATOM_NONE) {
                        refused = true;
                    } else {
                        // A late answer to an earlier request: drop its data.
                        xcb_delete_property(connection, window, notify->property);
                    }
                }
            }
            std::free(event);
            if (ours)
                return Answer::Text;
            if (refused)
                return Answer::Refused;
        }
        // A broken connection reports as Refused, so ReadText tries the next target and then gives
        // up.
        if (xcb_connection_has_error(connection) != 0)
            return Answer::Refused;
        const std::int64_t left = deadline - MonotonicNanos();
        if (left <= 0)
            return Answer::TimedOut;
        pollfd p{fd, POLLIN, 0};
        const timespec wait{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        if (ppoll(&p, 1, &wait, nullptr) < 0 && errno != EINTR)
            return Answer::Refused;
    }
}

bool ClipboardReader::TakeProperty(std::uint32_t property, std::int64_t deadline, char *text,
                                   std::size_t capacity)
{
    // One long more than the longest accepted text tells a too long text from a fitting one.
    constexpr std::uint32_t Longs = (MaxTextBytes + 1) / 4;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, Longs);
    Owned<xcb_get_property_reply_t> reply(
        static_cast<xcb_get_property_reply_t *>(WaitReply(cookie.sequence, deadline)));
    if (!reply) {
        // The next request naming this property replaces its value; deleting it now keeps the
        // server's copy small meanwhile.
        xcb_delete_property(connection, window, property);
        return false;
    }
    // An incremental transfer is left alone: deleting the property would ask the owner for chunks.
    if (reply->type == incrAtom)
        return false;
    xcb_delete_property(connection, window, property);
    // Only 8-bit UTF8_STRING or STRING data that fits into the first fetch is accepted; other
    // types or a remainder leave the read empty.
    const bool isText = reply->type == utf8StringAtom || reply->type == XCB_ATOM_STRING;
    if (!isText || reply->format != 8 || reply->bytes_after > 0)
        return false;
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.p));
    // `capacity` must hold the text plus its terminator; for example, capacity 10 takes at most 9
    // bytes.
    if (length > MaxTextBytes || length + 1 > capacity)
        return false;
    std::memcpy(text, xcb_get_property_value(reply.p), length);
    text[length] = '\0';
    return true;
}

bool ClipboardReader::ReadText(char *text, std::size_t capacity, std::int64_t deadlineNanos)
{
    if (connection == nullptr || capacity == 0 || xcb_connection_has_error(connection) != 0)
        return false;
    // The read's own time-out is TimeoutMs from now; a caller deadline can only shorten it.
    std::int64_t deadline = MonotonicNanos() + static_cast<std::int64_t>(TimeoutMs) * 1000000;
    if (deadlineNanos != 0 && deadlineNanos < deadline)
        deadline = deadlineNanos;
    // While an earlier request is still unanswered, asking again would only time out once more, so
    // the read misses at once.
    if (pending && StillPending(deadline))
        return false;

    // UTF8_STRING is asked for first; STRING is asked for only when the owner refuses it.
    for (const std::uint32_t target : {utf8StringAtom, static_cast<std::uint32_t>(XCB_ATOM_STRING)}) {
        std::uint32_t property = 0;
        switch (Request(target, deadline, property)) {
        case Answer::Text:
            return TakeProperty(property, deadline, text, capacity);
        case Answer::TimedOut:
            // The deadline has passed; the owner gets a short grace of its own, since the block's
            // budget leaves half a block before the next one is due. Unknown means "none", so the
            // next read asks again rather than waiting for an answer that may never come.
            pending = true;
            pendingOwner = XCB_WINDOW_NONE;
            {
                std::uint32_t owner = 0;
                // If this query also times out, pendingOwner stays none, and StillPending clears
                // once it sees an owner.
                if (SelectionOwner(MonotonicNanos() + OwnerGraceNanos, owner))
                    pendingOwner = owner;
            }
            return false;
        case Answer::Refused:
            break;
        }
    }
    // Both targets were refused, which is also what a clipboard without an owner answers, so there
    // is no reading.
    return false;
}

} // namespace hk240
