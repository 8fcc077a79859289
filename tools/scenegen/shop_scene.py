#!/usr/bin/env python3
"""Writes the shop scene (build index 2, "Shop").

    python3 tools/scenegen/shop_scene.py           write scenes/shop.json
    python3 tools/scenegen/shop_scene.py --check   exit 1 when the file on disk differs

Screen, top to bottom (canvas 1080 x 1920): the blue header with the back button,
the panel's title and the weekend badge; the two coin balances; the tab bar
(Colors, Skins, Maps, Offers); the content panels; and the message box over
everything. The cards are not listed here: each card panel's content is a
CatalogueList that lays out one copy of the "Card" template per catalogue item,
so a new colour, skin or map needs no change to this file.

The shop screen (shopUI) finds its parts by position and name:
  contentPanel/<panel>             the panels, "colorsPanel" first
  <card panel>/Scroll/Content/*    the cards (the panel's first child's first child's children)
  offersPanel/Entries/*            the offer entries (the panel's first child's children)
and a card (itemInfo) its groups by position: 1 the coin buttons, 2 the video
button, 4 the owned marker.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ui_kit as ui  # noqa: E402
from ui_kit import _  # noqa: E402

STORE_PAGE = "https://apps.mazebags-store.example/store/apps/details?id=com.qrn.mazebags"
SHARE_PAGE = "https://apps.mazebags-store.example/share?id=com.qrn.mazebags"

SHOP = "Canvas"  # the object carrying shopUI
HEADER_H = 170
BALANCES_Y, BALANCES_H = 190, 110
TABS_Y, TABS_H = 320, 120
CONTENT_Y = 460
CARD = (480, 600)
SILVER_BUTTON = [0.42, 0.5, 0.62, 1]
TAB_SELECTED = ui.BLUE
TAB_IDLE = [0.4, 0.46, 0.6, 1]
# Each tab's caption is also its object's name and the title it gives the header (in English:
# the shop translates the title it shows).
TABS = [(_("Colors"), "colorsPanel"), (_("Skins"), "skinsPanel"), (_("Maps"), "mapsPanel"), (_("Offers"), "offersPanel")]


def shop_call(op, arg=None):
    return ui.call(SHOP, "shopUI", op, arg)


# ---- The card template ------------------------------------------------------------------------

def price_button(name, kind, color, x, op):
    """A coin button: the coin and the price ("Price") on a coloured button."""
    return ui.obj(name, [ui.at(0.5, 0, 205, 110, x=x, y=24, pivot=(0.5, 0)), ui.image("UI/button", color, sliced=True),
                         ui.button(shop_call(op, {"object": "template:Card"}))], [
        ui.picture("Coin", ui.rect((0, 0), (0, 1), pivot=(0, 0.5), pos=(18, 4), size=(60, -40)), ui.coin(kind)),
        ui.label("Price", ui.rect((0, 0), (1, 1), pos=(38, 4), size=(-86, 0)), "0", 44, wrap=False),
    ])


def card_template():
    card = "template:Card"
    coin_group = ui.obj("CoinBuy", [ui.fill()], [
        price_button("Silver", "silver", SILVER_BUTTON, -107, "PurchaseItemSilver"),
        price_button("Gold", "gold", ui.ORANGE, 107, "PurchaseItemGold"),
    ], active=False)
    ad_group = ui.obj("AdBuy", [ui.fill()], [
        ui.text_button("Watch", _("Watch"), ui.GREEN, ui.at(0.5, 0, 420, 110, y=24, pivot=(0.5, 0)),
                       shop_call("WatchAdRewardItem", {"object": card}), size=46,
                       children=[ui.picture("Icon", ui.rect((0, 0), (0, 1), pivot=(0, 0.5), pos=(22, 4),
                                                            size=(80, -30)), "UI/video")]),
        # The video badge in the card's corner, while the item waits for a video.
        ui.obj("VideoBadge", [ui.at(1, 1, 190, 70, x=-14, y=-14), ui.image("UI/button", ui.RED, raycast=False,
                                                                             sliced=True)], [
            ui.picture("Icon", ui.rect((0, 0), (0, 1), pivot=(0, 0.5), pos=(12, 2), size=(52, -18)), "UI/video"),
            ui.label("Text", ui.rect((0, 0), (1, 1), pos=(30, 2), size=(-70, 0)), _("VIDEO"), 30, wrap=False),
        ]),
    ], active=False)
    owned = ui.obj("Owned", [ui.at(0.5, 0, 420, 110, y=24, pivot=(0.5, 0)),
                             ui.image("UI/button", [0.86, 0.95, 0.87, 1], raycast=False, sliced=True)], [
        ui.picture("Check", ui.rect((0, 0), (0, 1), pivot=(0, 0.5), pos=(40, 4), size=(76, -30)), "UI/check"),
        ui.label("Text", ui.rect((0, 0), (1, 1), pos=(40, 4), size=(-80, 0)), _("Owned"), 46, ui.GREEN, wrap=False),
    ], active=False)
    picture = ui.panel("Picture", ui.top(20, 370, 20), [0.93, 0.94, 0.97, 1], raycast=False, children=[
        ui.picture("Img", ui.fill(36), ""),
    ])
    name = ui.label("Name", ui.top(400, 70, 20), "", 50, ui.INK, wrap=False)
    item = ui.comp("itemInfo", Img=card + "/Picture/Img", silverCoinT=card + "/CoinBuy/Silver/Price",
                   goldCoinT=card + "/CoinBuy/Gold/Price", nameT=card + "/Name")
    # Children by position: 0 picture, 1 coin group, 2 video group, 3 name, 4 owned marker.
    return ui.obj("Card", [ui.rect((0.5, 1), (0.5, 1), size=CARD), ui.image("UI/panel", ui.WHITE, sliced=True), item],
                  [picture, coin_group, ad_group, name, owned])


# ---- The panels ------------------------------------------------------------------------------------

def card_panel(name, kind):
    content = ui.obj("Content", [ui.rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 0)),
                                 ui.comp("CatalogueList", kind=kind, itemTemplate="template:Card", columns=2,
                                         cellSize=list(CARD), spacing=[30, 30], padding=10)])
    scroll = ui.obj("Scroll", [ui.fill(), ui.comp("ScrollView")], [content])
    return ui.obj(name, [ui.fill()], [scroll])


def offer_entry(name, icon, title, line, caption, color, binding, icon_back=None):
    """An offer: its icon (on a coloured disc for a white glyph), title, line and button."""
    place = ui.rect((0, 0), (0, 1), pivot=(0, 0.5), pos=(30, 0), size=(140, -50))
    if icon_back is None:
        picture = ui.picture("Icon", place, icon)
    else:
        picture = ui.obj("Icon", [place, ui.image("UI/circle", icon_back, raycast=False, preserve=True)],
                         [ui.picture("Glyph", ui.fill(26), icon)])
    return ui.panel(name, ui.rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 210)), children=[
        picture,
        # Between the icon (190 from the left) and the button (300 from the right).
        ui.label("Title", ui.rect((0, 0.5), (1, 1), pos=(-55, -4), size=(-490, 0)), title, 48, ui.INK,
                 alignment="LowerLeft", wrap=False),
        ui.label("Line", ui.rect((0, 0), (1, 0.5), pos=(-55, 4), size=(-490, 0)), line, 34,
                 [0.35, 0.35, 0.42, 1], bold=False, alignment="UpperLeft", wrap=False),
        ui.text_button("Go", caption, color, ui.at(1, 0.5, 250, 110, x=-30), binding, size=44),
    ])


def offers_panel():
    entries = ui.obj("Entries", [ui.rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 0)),
                                 ui.comp("StackLayout", spacing=24, padding=10)], [
        offer_entry("RewardVideo", "UI/video", _("Watch a video"), _("+100 silver coins"), _("Watch"), ui.GREEN,
                    shop_call("UseOffer", 0)),
        offer_entry("Offerwall", "UI/goldCoin", _("Offerwall"), _("Complete offers for gold coins"), _("Open"), ui.BLUE,
                    shop_call("UseOffer", 1)),
        # Surveys are offers too: the survey gift opens the offerwall, which pays them in gold.
        offer_entry("SurveyGift", "UI/gift", _("Survey gift"), _("Answer a survey for gold coins"), _("Open"), ui.BLUE,
                    shop_call("UseOffer", 1)),
        offer_entry("ShareGame", "UI/share", _("Share the game"), _("Tell your friends about Maze Bags"), _("Share"),
                    ui.BLUE, ui.call("Navigation", "OpenUrl", "OpenThisUrl", SHARE_PAGE), icon_back=ui.BLUE),
        offer_entry("Review", "UI/star", _("Rate Maze Bags"), _("Tell us what you think in the store"), _("Rate"),
                    ui.ORANGE, ui.call("Navigation", "OpenUrl", "OpenThisUrl", STORE_PAGE)),
    ])
    # The panel is its own viewport, so the entries are its first child's children.
    return ui.obj("offersPanel", [ui.fill(), ui.comp("ScrollView")], [entries])


def content_panel():
    return ui.obj("contentPanel", [ui.rect((0, 0), (1, 1), pivot=(0.5, 1), pos=(0, -CONTENT_Y),
                                           size=(-40, -CONTENT_Y - 20))], [
        # Every panel starts active, so each list has made its cards before the shop
        # counts them; the shop's start hides all but the first.
        card_panel("colorsPanel", "colour"),
        card_panel("skinsPanel", "skin"),
        card_panel("mapsPanel", "map"),
        offers_panel(),
    ])


# ---- Header, balances, tabs, message box ------------------------------------------------------------------

def weekend_badge():
    return ui.obj("WeekendBadge", [ui.at(1, 0.5, 280, 84, x=-24), ui.image("UI/button", ui.ORANGE, raycast=False,
                                                                         sliced=True)], [
        ui.picture("Star", ui.rect((0, 0), (0, 1), pivot=(0, 0.5), pos=(14, 3), size=(58, -22)), "UI/star"),
        ui.label("Text", ui.rect((0, 0), (1, 1), pos=(32, 3), size=(-76, 0)), _("WEEKEND"), 34, wrap=False),
    ], active=False)


def balances():
    def pill(name, kind, x):
        return ui.panel(name, ui.at(0.5, 0.5, 420, BALANCES_H, x=x), children=[
            ui.picture("Coin", ui.rect((0, 0), (0, 1), pivot=(0, 0.5), pos=(22, 0), size=(80, -26)), ui.coin(kind)),
            ui.label("Amount", ui.rect((0, 0), (1, 1), pos=(50, 0), size=(-140, 0)), "0", 54, ui.INK,
                     alignment="MiddleLeft", wrap=False),
        ])
    return ui.obj("Balances", [ui.top(BALANCES_Y, BALANCES_H)], [pill("Silver", "silver", -230),
                                                                 pill("Gold", "gold", 230)])


def tabs():
    n = len(TABS)
    gap = 16
    width = (1080 - 40 - gap * (n - 1)) / n
    buttons = []
    for i, (title, _panel) in enumerate(TABS):
        x = -540 + 20 + width / 2 + i * (width + gap)
        buttons.append(ui.text_button(title, title, TAB_SELECTED if i == 0 else TAB_IDLE,
                                      ui.at(0.5, 0.5, width, TABS_H, x=x), shop_call("SetPanel", i),
                                      shop_call("SetPanelTitle", title), ui.call("Canvas/Tabs", "TabBar", "Select", i),
                                      size=44))
    ui.focus_default(buttons[0])
    return ui.obj("Tabs", [ui.top(TABS_Y, TABS_H), ui.comp("TabBar", selectedColor=TAB_SELECTED, idleColor=TAB_IDLE)],
                  buttons)


def message_box():
    """Over everything, near the bottom; lets taps through to the shop."""
    return ui.obj("MessageBox", [ui.at(0.5, 0, 940, 190, y=90, pivot=(0.5, 0)),
                                 ui.image("UI/panel", ui.WHITE, raycast=False, sliced=True)], [
        ui.label("Text", ui.fill(24), "", 52, ui.INK),
    ], active=False)


def canvas():
    shop = ui.comp("shopUI", **{
        "titleHeader": "Canvas/Header/Title",
        "contentPanel": "Canvas/contentPanel",
        "silverCoinT": "Canvas/Balances/Silver/Amount",
        "goldCoinT": "Canvas/Balances/Gold/Amount",
        "rewardAdPanel": "Canvas/contentPanel/offersPanel/Entries/RewardVideo",
        "offerwallPanel": "Canvas/contentPanel/offersPanel/Entries/Offerwall",
        "surveyGiftPanel": "Canvas/contentPanel/offersPanel/Entries/SurveyGift",
        "shareGame": "Canvas/contentPanel/offersPanel/Entries/ShareGame",
        "reviewPanel": "Canvas/contentPanel/offersPanel/Entries/Review",
        "messageBox": "Canvas/MessageBox",
        "offerMultiplierIcon": "Canvas/Header/WeekendBadge",
    })
    header = ui.header(_("Colors"), back=ui.call("Navigation", "SwitchScenes", "SwitchScene", 0), height=HEADER_H,
                       children=[weekend_badge()])
    return ui.obj("Canvas", [ui.comp("Canvas"), shop], [
        ui.backdrop(), header, balances(), tabs(), content_panel(), message_box(),
    ])


def scene():
    navigation = ui.navigation()
    navigation["components"].append(ui.comp("OpenUrl"))
    return {"name": "Shop", "objects": [ui.camera(), canvas(), navigation],
            "templates": [card_template()]}


if __name__ == "__main__":
    sys.exit(ui.write_scenes({"shop.json": scene()}, doc=__doc__))
