/*
 * Swaps itself in as the current services when constructed and puts the previous ones back when
 * destroyed.
 */
#include "runtime/ui/deferredmessages.h"

namespace zq {

DeferredMessages::DeferredMessages(Keep keep) : keep_(keep), inner_(&ui()) { previous_ = setUi(this); }

DeferredMessages::~DeferredMessages() { setUi(previous_); }

void DeferredMessages::show() {
    // Uninstalled while showing, so the replayed messages reach the previous services instead of
    // being kept again.
    setUi(previous_);
    const std::vector<MessageRequest> shown = std::move(kept);
    kept.clear();
    for (const MessageRequest& r : shown) inner_->message(r);
    setUi(this);
}

MsgResult DeferredMessages::message(const MessageRequest& r) {
    if (keep_ == Keep::Notices && r.buttons != MsgButtons::Ok) return inner_->message(r);
    kept.push_back(r);
    return MsgResult::Ok;
}

}  // namespace zq
