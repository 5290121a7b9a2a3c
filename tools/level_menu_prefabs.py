#!/usr/bin/env python3
"""Writes the level menus' prefabs (assets/Prefabs/UI/): the levels panel with its three lists, the
world, episode and level entry templates, the unlock dialog, the settings panel with the language
toggles, and the desktop share sheet. The JSON files are the source of truth once written; this
script is how their layout was made and how it is regenerated after a change here. Portrait
reference resolution 768 x 1024; every panel is of the category "Pellam"."""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Prefabs", "UI")

def rt(amin=(0.5,0.5), amax=(0.5,0.5), pos=(0,0), size=(100,100), pivot=(0.5,0.5), omin=None, omax=None):
    c = {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot)}
    if omin is not None:
        c["offsetMin"] = list(omin); c["offsetMax"] = list(omax)
    else:
        c["anchoredPosition"] = list(pos); c["sizeDelta"] = list(size)
    return c

def stretch(l=0, b=0, r=0, t=0):
    return rt((0,0),(1,1), omin=(l,b), omax=(-r,-t))

def text(s, size=32, align="MiddleCenter", color="#FFFFFFFF", **kw):
    c = {"type": "Text", "text": s, "fontSize": size, "alignment": align, "color": color}
    c.update(kw); return c

def image(sprite=None, color="#FFFFFFFF", raycast=True, **kw):
    c = {"type": "Image", "color": color}
    if sprite: c["sprite"] = sprite
    if not raycast: c["raycastTarget"] = False
    c.update(kw); return c

def obj(name, comps, children=None, active=None):
    o = {"name": name, "components": comps}
    if active is not None: o["active"] = active
    if children: o["children"] = children
    return o

def ref(path): return {"ref": path}

def write(name, doc):
    with open(os.path.join(OUT, name + '.json'), 'w', encoding='utf-8') as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write('\n')

# --- palette ------------------------------------------------------------------------------------
# One set of colours for the level menus and their dialogs, the same as the level-completed dialog:
# blue pieces on the dark backdrop, white windows with dark blue writing, coloured answer buttons.

BLUE = "#3A7BD5FF"         # world bar, episode tiles, header and arrow buttons, neutral answers
DARK = "#1B3A57FF"         # writing on white
MUTED = "#5E7590FF"        # secondary writing on white
STRIP = "#06152B59"        # the rounded backing of each list, a shade darker than the backdrop
LOCKED = "#8A9BB3FF"       # a locked level tile
GREEN = "#2FBF71FF"
RED = "#E0524AFF"
BOLD = "DejaVuSans-Bold"

# --- entry templates ----------------------------------------------------------------------------
# Their cells are sized by the lists' grids (the tiles to fit the screen), so the pieces inside hang
# from the corners and edges of the entry rather than from fixed places.

def friend_slots(root, size, x0, y):
    slots = []
    for i in range(1, 6):
        slots.append(obj(f"Friend{i}", [rt((0,0),(0,0), pos=(x0 + (i-1)*(size+4) + size/2, y + size/2), size=(size,size)),
                                         image("Sprites/UI/Circle", "#FFFFFFFF", raycast=False)],
                         [obj(f"Friend{i}Image", [stretch(2,2,2,2), image("Sprites/UI/User", raycast=False, preserveAspect=True)])],
                         active=False))
    return slots

def wrapper_refs(root):
    refs = {"Button": ref(root), "Text": ref(root + "/Text"), "Background": ref(root),
            "CompletedImage": ref(root + "/CompletedImage"), "PodiumRectButton": ref(root + "/PodiumRectButton")}
    for i in range(1, 6):
        refs[f"Friend{i}"] = ref(f"{root}/Friend{i}")
        refs[f"Friend{i}Image"] = ref(f"{root}/Friend{i}Image")
    return refs

def list_entry(root, wrapper_type, size, square=False):
    w = {"type": wrapper_type}; w.update(wrapper_refs(root))
    if square:  # a tile: caption in the middle, check and podium in the upper corners, friends along the bottom
        decoration = []
        caption = obj("Text", [stretch(6, 28, 6, 28), text("", 28, wrap=False, font=BOLD)])
        completed = obj("CompletedImage", [rt((0,1),(0,1), pos=(24, -22), size=(30,30)), image("Sprites/Icons/Check", raycast=False)], active=False)
        podium = obj("PodiumRectButton", [rt((1,1),(1,1), pos=(-24, -22), size=(32,32)), image("Sprites/Icons/Podium", "#FFFFFFD9"), {"type": "Button"}])
        friends = friend_slots(root, size=20, x0=10, y=10)
    else:  # a bar: globe and title on the left, check and podium on the right, friends after the title
        decoration = [obj("WorldIcon", [rt((0,0.5),(0,0.5), pos=(40, 2), size=(44,44)), image("Sprites/Icons/Globe", raycast=False)])]
        caption = obj("Text", [stretch(76, 4, 120, 4), text("", 32, "MiddleLeft", wrap=False, font=BOLD)])
        completed = obj("CompletedImage", [rt((1,0.5),(1,0.5), pos=(-84, 2), size=(34,34)), image("Sprites/Icons/Check", raycast=False)], active=False)
        podium = obj("PodiumRectButton", [rt((1,0.5),(1,0.5), pos=(-36, 2), size=(40,40)), image("Sprites/Icons/Podium", "#FFFFFFD9"), {"type": "Button"}])
        friends = friend_slots(root, size=24, x0=150, y=24)
    return {"object": obj(root, [
        rt(size=size), image("Sprites/UI/Button", BLUE), {"type": "Button", "normalColor": "#FFFFFFFF"}, w],
        decoration + [caption, completed, podium] + friends)}

write("WorldButton", list_entry("WorldButton", "WorldItemWrapper", (688, 76)))
write("EpisodeButton", list_entry("EpisodeButton", "EpisodeItemWrapper", (144, 144), square=True))

level_refs = {"type": "LevelItemWrapper", "PanelButton": ref("LevelButton"), "Button": ref("LevelButton"),
              "Text": ref("LevelButton/Text"), "Background": ref("LevelButton"), "LockImage": ref("LevelButton/LockImage"),
              "CoinsImage": ref("LevelButton/CoinsImage"), "PodiumRectButton": ref("LevelButton/PodiumRectButton"),
              "PodiumIcon": ref("LevelButton/PodiumIcon")}
for i in range(1, 4):
    level_refs[f"Podium{i}"] = ref(f"LevelButton/Podium{i}")
    level_refs[f"Podium{i}Image"] = ref(f"LevelButton/Podium{i}Image")
    level_refs[f"Star{i}"] = ref(f"LevelButton/Star{i}")

# The tile's face is its upper 90 % (a lip below): the number in the upper part of the face, the
# three stars in a shallow arc in its lower part. The first star's colour is the look of a star not
# earned yet (the code keeps it for all three, an earned one at full strength): only slightly
# faded, so that the grey star still reads as a star.
stars = [obj(f"Star{i}", [rt((x,0.3),(x,0.3), pos=(0, dy), size=(30,30)),
                          image("Sprites/Stars/Star_0", "#FFFFFFC7", raycast=False, preserveAspect=True)])
         for i, x, dy in ((1, 0.25, 0), (2, 0.5, 4), (3, 0.75, 0))]
podiums = [obj(f"Podium{i}", [rt((0,1),(0,1), pos=(16 + (i-1)*24, -16), size=(22,22)), image("Sprites/UI/Circle", raycast=False)],
               [obj(f"Podium{i}Image", [stretch(2,2,2,2), image("Sprites/UI/User", raycast=False, preserveAspect=True)])],
               active=False) for i in range(1,4)]
# A locked level is a grey tile of the same shape over the whole button, carrying the lock: it hides
# the number beneath it (the code shows it exactly while the level is locked).
lock = obj("LockImage", [stretch(), image("Sprites/UI/LevelButton", LOCKED, raycast=False)],
           [obj("LockGlyph", [rt((0.5,0.55),(0.5,0.55), size=(48,48)), image("Sprites/Icons/Lock", "#FFFFFFF2", raycast=False, preserveAspect=True)])],
           active=False)
write("LevelButton", {"object": obj("LevelButton", [
    rt(size=(120,120)), image("Sprites/UI/LevelButton", "#FFFFFFFF"),
    # The click button comes first: a tap on a locked level still reaches it (and answers "Locked").
    {"type": "PanelButton", "clickSound": "Button", "levelButton": True},
    {"type": "Button", "disabledColor": "#8C8C8CFF"},
    level_refs], [
    obj("Text", [rt((0,0.42),(1,0.97), size=(-8,0)), text("", 40, wrap=False, color=DARK, font=BOLD)]),
] + stars + [
    obj("CoinsImage", [rt((1,1),(1,1), pos=(-20, -20), size=(32,32)), image("Sprites/GoldCoinSmallx1", raycast=False, preserveAspect=True)], active=False),
    obj("PodiumRectButton", [rt((1,0),(1,0), pos=(-14, 14), size=(26,26)), image("Sprites/UI/Circle", "#FFFFFF00"), {"type": "Button"}],
        [obj("PodiumIcon", [stretch(), image("Sprites/Icons/Podium", DARK, raycast=False)], active=False)]),
] + podiums + [lock])})

# --- the levels panel ---------------------------------------------------------------------------
# One content column 704 wide (32 from each side of the 768 reference). The header hangs from the
# top; the three lists form one block hung from the middle, so a taller screen (9:16) gives equal
# room above and below it instead of stretching the level grid. Positions of the block are measured
# from the middle of the 1024 reference (its top at +512).

MARGIN = 32
HEADER_TOP, HEADER_H = 16, 64

def block_rt(top, height, x=0, width=-2*MARGIN, amin=(0,0.5), amax=(1,0.5), pivot=(0.5,1)):
    return rt(amin, amax, pos=(x, 512 - top), size=(width, height), pivot=pivot)

def section_label(name, caption, top):
    return obj(name, [block_rt(top, 36, width=-2*MARGIN - 16), text(caption, 28, "MiddleLeft", wrap=False, font=BOLD, color="#FFFFFFE6")])

def scroll_view(name, container, top, height, grid, extra_comps=(), container_rt=None):
    return obj(name, [block_rt(top, height), image("Sprites/UI/PanelFlat", STRIP),
                      {"type": "ScrollRect", "content": ref(f"{name}/{container}"), "vertical": True, "horizontal": False,
                       "verticalNormalizedPosition": 1}] + list(extra_comps),
               [obj(container, [container_rt or stretch()] + grid)])

# the arrows sit at the right end of their list's title line, up then down
ARROW = 44

def arrow(name, glyph, top, right):
    return obj(name, [rt((1,0.5),(1,0.5), pos=(-right, 512 - top), size=(ARROW, ARROW), pivot=(1,1)), image("Sprites/UI/Circle", BLUE),
                      {"type": "Button"}], [obj(name + "Text", [stretch(0, 4, 0, 0), text(glyph, 20, raycastTarget=False)])], active=False)

WORLDS_LABEL, WORLDS_TOP, WORLDS_H = 92, 130, 92
EPISODES_LABEL, EPISODES_TOP, EPISODES_H = 234, 272, 164
LEVELS_TOP, LEVELS_BOTTOM = 452, 992

worlds_content = rt((0,1),(1,1), pos=(0,0), size=(0,0), pivot=(0.5,1))
header_mid = -(HEADER_TOP + HEADER_H / 2)
panel_children = [
    # round, like the in-game pause button
    obj("BackButton", [rt((0,1),(0,1), pos=(MARGIN, -HEADER_TOP), size=(HEADER_H, HEADER_H), pivot=(0,1)), image("Sprites/UI/Circle", BLUE),
                       {"type": "PanelButton", "clickSound": "Button", "actions": ["MenuManager.CloseLevelsPanel"]}],
        [obj("BackButtonIcon", [rt(pos=(0, 3), size=(36, 36)), image("Sprites/Icons/Back", raycast=False, preserveAspect=True)])]),
    obj("LevelsTitleText", [rt((0,1),(1,1), pos=(0, -HEADER_TOP), size=(-440, HEADER_H), pivot=(0.5,1)), text("Levels", 44, wrap=False, font=BOLD)]),
    # the balance in a pill: the coin, then the number centred in the rest
    obj("CoinsPill", [rt((1,1),(1,1), pos=(-MARGIN, header_mid), size=(184, 56), pivot=(1,0.5)), image("Sprites/UI/PanelFlat", "#06152B73", raycast=False)]),
    obj("CoinsIcon", [rt((1,1),(1,1), pos=(-MARGIN - 184 + 6 + 22, header_mid), size=(44,44)), image("Sprites/GoldCoin", raycast=False, preserveAspect=True)]),
    obj("CoinsBalanceOnLevelsText", [rt((1,1),(1,1), pos=(-MARGIN - 8, header_mid), size=(184 - 6 - 44 - 4 - 8, 56), pivot=(1,0.5)),
                                     text("0", 32, "MiddleCenter", wrap=False, font=BOLD)]),
    section_label("WorldsTitleText", "Worlds", WORLDS_LABEL),
    scroll_view("WorldsRect", "WorldsContainer", WORLDS_TOP, WORLDS_H,
                [{"type": "GridLayoutGroup", "cellSize": [688, 76], "spacing": [0, 16], "constraint": "FixedColumnCount",
                  "constraintCount": 1, "childAlignment": "UpperCenter", "padding": [8, 8, 8, 8], "fitHeight": True}],
                container_rt=worlds_content),
    section_label("LevelsPanelEpisodesText", "Episodes", EPISODES_LABEL),
    scroll_view("EpisodesRect", "EpisodesContainer", EPISODES_TOP, EPISODES_H,
                [{"type": "GridLayoutGroup", "cellSize": [144, 144], "spacing": [24, 12], "constraint": "FixedRowCount",
                  "constraintCount": 1, "childAlignment": "MiddleCenter", "padding": [10, 10, 10, 10]},
                 {"type": "GridResize", "NumberOfColumns": 4, "NumberOfRows": 1, "IsHorizontal": True}]),
    obj("LevelsRect", [block_rt(LEVELS_TOP, LEVELS_BOTTOM - LEVELS_TOP), image("Sprites/UI/PanelFlat", STRIP),
                       {"type": "ScrollRect", "content": ref("LevelsRect/LevelsContainer"), "vertical": True,
                        "horizontal": False, "verticalNormalizedPosition": 1},
                       {"type": "ScrollCenterOnItem"}],
        [obj("LevelsContainer", [stretch(),
              {"type": "GridLayoutGroup", "cellSize": [120, 120], "spacing": [16, 14], "constraint": "FixedColumnCount",
               "constraintCount": 5, "childAlignment": "MiddleCenter", "padding": [10, 10, 10, 10]},
              {"type": "GridResize", "NumberOfColumns": 5, "NumberOfRows": 4}])]),
    arrow("WorldsNavUp", "▲", WORLDS_LABEL - 6, MARGIN + ARROW + 10), arrow("WorldsNavDown", "▼", WORLDS_LABEL - 6, MARGIN),
    arrow("EpisodesNavUp", "▲", EPISODES_LABEL - 6, MARGIN + ARROW + 10), arrow("EpisodesNavDown", "▼", EPISODES_LABEL - 6, MARGIN),
]

menus = {"type": "LevelSelectionMenus",
         "WorldsRect": ref("LevelsPanel/WorldsRect"), "WorldsContainer": ref("LevelsPanel/WorldsContainer"),
         "WorldButton": "Prefabs/UI/WorldButton",
         "WorldsNavUp": ref("LevelsPanel/WorldsNavUp"), "WorldsNavDown": ref("LevelsPanel/WorldsNavDown"),
         "EpisodesRect": ref("LevelsPanel/EpisodesRect"), "EpisodesContainer": ref("LevelsPanel/EpisodesContainer"),
         "EpisodeButton": "Prefabs/UI/EpisodeButton",
         "EpisodesNavUp": ref("LevelsPanel/EpisodesNavUp"), "EpisodesNavDown": ref("LevelsPanel/EpisodesNavDown"),
         "LevelsRect": ref("LevelsPanel/LevelsRect"), "LevelsContainer": ref("LevelsPanel/LevelsContainer"),
         "LevelButton": "Prefabs/UI/LevelButton", "Backdrop": ref("LevelsPanel")}

write("LevelsPanel", {"object": obj("LevelMenus", [stretch(), menus, {"type": "ScreenChangeWatch"}], [
    obj("LevelsPanel", [stretch(), image("Sprites/UI/Background", "#163A5CFF", coverAspect=True), {"type": "Panel"}], panel_children, active=False)])})

# --- dialogs ------------------------------------------------------------------------------------
# White windows like the level-completed dialog: a dark veil, the title in bold dark blue at the
# top, the message below it, the answers as coloured buttons along the bottom.

VEIL = "#000000A6"

def caption_button(name, caption, label, pos, size, color, comps, anchor=(0.5,0), font_size=32, wrap=False):
    return obj(name, [rt(anchor, anchor, pos=pos, size=size), image("Sprites/UI/Button", color)] + comps,
               [obj(caption, [stretch(8, 6, 8, 0), text(label, font_size, wrap=wrap, font=BOLD)])])

write("UnlockLevelPanel", {"object": obj("UnlockLevelPanel", [stretch(), image(color=VEIL), {"type": "Panel"}], [
    obj("Window", [rt(size=(600, 460)), image("Sprites/UI/Panel", "#FFFFFFFF")], [
        obj("UnlockLevelTitle", [rt((0,1),(1,1), pos=(0,-32), size=(-64, 60), pivot=(0.5,1)), text("", 40, color=DARK, wrap=False, font=BOLD)]),
        obj("UnlockCoinsIcon", [rt(pos=(0, 66), size=(88,88)), image("Sprites/GoldCoin", raycast=False, preserveAspect=True)]),
        obj("UnlockLevelText", [rt((0,0.5),(1,0.5), pos=(0,-34), size=(-80, 84)), text("", 30, color=MUTED, wrap=True)]),
        caption_button("UnlockLevelNoButton", "UnlockLevelNoText", "No", (-134, 82), (236, 88), RED,
                       [{"type": "PanelButton", "clickSound": "Button", "actions": ["LevelMenus.UnlockNoButtonPressed"]}], font_size=34),
        caption_button("UnlockLevelYesButton", "UnlockLevelYesText", "Yes", (134, 82), (236, 88), GREEN,
                       [{"type": "PanelButton", "clickSound": "Button", "actions": ["LevelMenus.UnlockYesButtonPressed"]}], font_size=34),
    ])], active=False)})

# --- the desktop share sheet --------------------------------------------------------------------

# The sheet's own notice ("Text copied"), after the sheet so that it is drawn over it.
with open(os.path.join(OUT, "QuickMessagePanel.json"), encoding="utf-8") as f:
    _notice = json.dumps(json.load(f)["object"])
for old_name, new_name in (('"QuickMessagePanel', '"ShareSheetNotice'), ('"Icon"', '"ShareSheetNoticeIcon"'),
                           ('"Title"', '"ShareSheetNoticeTitle"'), ('"Message"', '"ShareSheetNoticeMessage"'),
                           ('"CloseArea"', '"ShareSheetNoticeCloseArea"'), ('ShareSheetNotice/Icon', 'ShareSheetNotice/ShareSheetNoticeIcon'),
                           ('ShareSheetNotice/Title', 'ShareSheetNotice/ShareSheetNoticeTitle'),
                           ('ShareSheetNotice/Message', 'ShareSheetNotice/ShareSheetNoticeMessage')):
    _notice = _notice.replace(old_name, new_name)
share_notice = json.loads(_notice)
for _child in share_notice["children"]:
    for _c in _child["components"]:
        if _c["type"] == "Button": _c.pop("actions", None)  # the sheet wires its close area itself

write("SharePanel", {"object": obj("ShareSheetCanvas", [stretch(), {"type": "Canvas", "sortOrder": 90, "screenMatchMode": "Expand"},
    {"type": "ShareSheetPanel", "Panel": ref("SharePanel"), "Picture": ref("SharePicture"), "Subject": ref("ShareSheetSubject"),
     "Message": ref("ShareSheetMessage"), "CopyButton": ref("CopyTextButton"), "FolderButton": ref("OpenFolderButton"),
     "CloseButton": ref("SharePanel/CloseButton")}], [
    obj("SharePanel", [stretch(), image(color=VEIL), {"type": "Panel", "modal": True}], [
        obj("Window", [rt(size=(664, 760)), image("Sprites/UI/Panel", "#FFFFFFFF")], [
            obj("ShareSheetTitle", [rt((0,1),(1,1), pos=(0,-30), size=(-64, 56), pivot=(0.5,1)), text("Share", 40, color=DARK, wrap=False, font=BOLD)]),
            obj("ShareSheetSubject", [rt((0,1),(1,1), pos=(0,-92), size=(-64, 40), pivot=(0.5,1)), text("", 28, color=MUTED, wrap=False)]),
            # the picture in a light frame so that a dark capture keeps its edge on the white window
            obj("SharePictureFrame", [rt((0.5,1),(0.5,1), pos=(0, -148), size=(344, 344), pivot=(0.5,1)), image("Sprites/UI/PanelFlat", "#E6ECF3FF", raycast=False)]),
            obj("SharePicture", [rt((0.5,1),(0.5,1), pos=(0, -160), size=(320, 320), pivot=(0.5,1)), {"type": "RawImage", "raycastTarget": False}]),
            obj("ShareSheetMessage", [rt((0,0),(1,0), pos=(0, 196), size=(-72, 96)), text("", 26, color=DARK, wrap=True)]),
            caption_button("CopyTextButton", "ShareSheetCopyText", "Copy text", (-208, 78), (196, 80), BLUE, [{"type": "Button"}], font_size=24, wrap=True),
            caption_button("OpenFolderButton", "ShareSheetFolderText", "Open folder", (0, 78), (196, 80), BLUE, [{"type": "Button"}], font_size=24, wrap=True),
            caption_button("CloseButton", "ShareSheetCloseText", "Close", (208, 78), (196, 80), RED, [{"type": "Button"}], font_size=24, wrap=True),
        ])], active=False), share_notice])})

# --- the settings panel: the language toggles ---------------------------------------------------
# The chosen language reads at a glance: its check is on and a gold ring (a child of the check, so
# shown with it) goes round the whole toggle.

TOGGLE_W, TOGGLE_H, BOX_X = 440, 80, 46

def lang_toggle(name, caption, label, y, on):
    half = 24  # the check is 48 x 48; the ring reaches from it to the toggle's edges, 4 outside
    ring = obj("SelectedRing", [rt((0,0),(1,1), omin=(-BOX_X + half - 5, -(TOGGLE_H / 2 - half) - 5),
                                    omax=(TOGGLE_W - BOX_X - half + 5, TOGGLE_H / 2 - half + 1)),
                                image("Sprites/UI/Frame", "#FFC83DFF", raycast=False)])
    return obj(name, [rt(pos=(0, y), size=(TOGGLE_W, TOGGLE_H)), image("Sprites/UI/Button", BLUE),
                      {"type": "Toggle", "isOn": on, "group": ref("SettingsPanel/LanguageToggleGroup"),
                       "graphic": ref(f"{name}/Checkmark")}], [
        obj("Box", [rt((0,0.5),(0,0.5), pos=(BOX_X, 2), size=(48,48)), image("Sprites/UI/CheckOff", raycast=False)]),
        obj("Checkmark", [rt((0,0.5),(0,0.5), pos=(BOX_X, 2), size=(48,48)), image("Sprites/UI/CheckOn", raycast=False)], [ring], active=on),
        obj(caption, [stretch(92, 4, 16, 0), text(label, 32, "MiddleLeft", wrap=False, font=BOLD)]),
    ])

write("SettingsPanel", {"object": obj("SettingsMenus", [stretch(),
    {"type": "LanguageToggles", "ToggleEnglish": ref("SettingsPanel/ToggleEnglish"),
     "ToggleSpanish": ref("SettingsPanel/ToggleSpanish"), "ToggleFrench": ref("SettingsPanel/ToggleFrench")}], [
    obj("SettingsPanel", [stretch(), image(color=VEIL), {"type": "Panel"}], [
        obj("Window", [rt(size=(560, 480)), image("Sprites/UI/Panel", "#FFFFFFFF")], [
            obj("SettingsTitleText", [rt((0,1),(1,1), pos=(0,-30), size=(-160, 60), pivot=(0.5,1)), text("Settings", 42, color=DARK, wrap=False, font=BOLD)]),
            obj("LanguageTitleText", [rt((0,1),(1,1), pos=(0,-98), size=(-64, 40), pivot=(0.5,1)), text("Language", 28, color=MUTED, wrap=False)]),
            obj("LanguageToggleGroup", [rt(size=(0,0)), {"type": "ToggleGroup", "allowSwitchOff": False}]),
            lang_toggle("ToggleEnglish", "ToggleEnglishText", "English", 40, True),
            lang_toggle("ToggleFrench", "ToggleFrenchText", "Français", -56, False),
            lang_toggle("ToggleSpanish", "ToggleSpanishText", "Español", -152, False),
            obj("SettingsCloseButton", [rt((1,1),(1,1), pos=(-20,-20), size=(60,60), pivot=(1,1)), image("Sprites/UI/Circle", RED),
                                        {"type": "PanelButton", "clickSound": "Button", "hidePanels": ["SettingsPanel"]}],
                [obj("SettingsCloseIcon", [rt(pos=(0, 3), size=(32, 32)), image("Sprites/Icons/Close", raycast=False, preserveAspect=True)])]),
        ])], active=False)])})
