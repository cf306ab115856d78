#pragma once
// The menus' text kinds: a heading, the shop's selected powerup (name and description) and
// the currency balance. They draw only their text.
#include "engine/entity.h"
#include "game/categories.h"

#include <string>

class UiText : public Entity {
    EB_KIND(UiText)
  public:
    static constexpr unsigned categories = Category::UiElement;
    std::string myString;
    void onDraw(Draw& d) override;
    void fields(Fields& f) override { f("myString", myString); }
};

// Also the shop's selection: the powerup the buy and on-off buttons act on, and its price.
class NameLabel : public Entity {
    EB_KIND(NameLabel)
  public:
    static constexpr unsigned categories = Category::UiElement;
    std::string myString;
    int powerupID = -1; // nothing selected
    int cost = -1;
    void onDraw(Draw& d) override;
    void fields(Fields& f) override { f("myString", myString)("powerupID", powerupID)("cost", cost); }
};

class DescriptionLabel : public Entity {
    EB_KIND(DescriptionLabel)
  public:
    static constexpr unsigned categories = Category::UiElement;
    std::string myString;
    void onDraw(Draw& d) override;
    void fields(Fields& f) override { f("myString", myString); }
};

class CurrencyLabel : public Entity {
    EB_KIND(CurrencyLabel)
  public:
    static constexpr unsigned categories = Category::UiElement;
    void onCreate() override { depth = 90; }
    void onDraw(Draw& d) override;
};

// The game's title on the main page; slides with the page like the other elements.
class TitleLogo : public Entity {
    EB_KIND(TitleLogo)
  public:
    static constexpr unsigned categories = Category::UiElement;
    TitleLogo() { frameSpeed = 0; }
    void onCreate() override {
        if (!sprite) setSprite("spr_title");
    }
};
