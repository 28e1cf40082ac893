#pragma once
// SharedText: 8-bit text that either views bytes of a shared block (the archive
// buffer, kept alive by the text) or owns a copy. Reads like a std::string_view, so
// a name of a hostile archive that runs over the records after it costs no copy.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace TexGlobals {

class SharedText {
  public:
    SharedText() = default;
    // Owns a copy of the text.
    explicit SharedText(std::string text) { *this = std::move(text); }
    // Views bytes inside the block that `keeper` keeps alive.
    SharedText(std::shared_ptr<const void> keeper, std::string_view bytes)
        : keeper_(std::move(keeper)), view_(bytes) {}

    SharedText& operator=(std::string text) {
        auto owned = std::make_shared<const std::string>(std::move(text));
        view_ = *owned;
        keeper_ = std::move(owned);
        return *this;
    }

    std::string_view view() const { return view_; }
    operator std::string_view() const { return view_; }
    const char* data() const { return view_.data(); }
    std::size_t size() const { return view_.size(); }
    bool empty() const { return view_.empty(); }
    auto begin() const { return view_.begin(); }
    auto end() const { return view_.end(); }

    // A part of the text, sharing its bytes.
    SharedText substr(std::size_t position, std::size_t count = std::string_view::npos) const {
        SharedText part;
        part.keeper_ = keeper_;
        part.view_ = view_.substr(std::min(position, view_.size()), count);
        return part;
    }

    friend bool operator==(const SharedText& a, const SharedText& b) { return a.view_ == b.view_; }
    friend bool operator==(const SharedText& a, std::string_view b) { return a.view_ == b; }
    friend std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.view_; }

  private:
    std::shared_ptr<const void> keeper_;
    std::string_view view_;
};

} // namespace TexGlobals
