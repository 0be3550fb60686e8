// The browser host's key table: a DOM keydown event, as its `key` and `code`
// name it, to the key texts that PollKey hands out, the host's own keys and
// the break keys (the shared part of the table is hosts/common/keys.h).
//
// Pure, so that the table is tested in the ordinary build, without a browser.
#pragma once

#include <string>

#include "hosts/common/keys.h"

struct DomKeyEvent {
    std::string key;   // KeyboardEvent.key: "a", "A", "é", "ArrowUp", "Enter", "Dead" ...
    std::string code;  // KeyboardEvent.code: the physical key, "KeyA", "Numpad8", "Pause" ...
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    bool repeat = false;
};

struct DomKeyResult {
    KeyResult result;
    // The page keeps the browser's own action away from this key (it would
    // scroll, move the focus, search in the page or copy).  Only the keys the
    // game reads are taken: every other key, and every key with a shortcut
    // modifier, still reloads, leaves, opens the browser's tools or goes full
    // screen as the player is used to.
    bool preventDefault = false;
};

DomKeyResult MapDomKey(const DomKeyEvent& event, bool breakGuardInstalled);
