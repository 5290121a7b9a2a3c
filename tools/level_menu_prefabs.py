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

# --- entry templates ----------------------------------------------------------------------------

def friend_slots(root, size=26, y=6):
    slots = []
    for i in range(1, 6):
        slots.append(obj(f"Friend{i}", [rt((0,0),(0,0), pos=(8 + (i-1)*(size+4) + size/2, y + size/2), size=(size,size)),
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
    if square:  # a tile: caption in the middle, podium in the upper-right corner, friends along the bottom
        caption = obj("Text", [stretch(8, 30, 8, 30), text("", 30, wrap=False)])
        completed = obj("CompletedImage", [rt((0,1),(0,1), pos=(22, -22), size=(28,28)), image("Sprites/Icons/Check", raycast=False)], active=False)
        podium = obj("PodiumRectButton", [rt((1,1),(1,1), pos=(-22, -22), size=(34,34)), image("Sprites/Icons/Podium"), {"type": "Button"}])
        friends = friend_slots(root, size=20, y=6)
    else:
        caption = obj("Text", [stretch(12, 8, 52, 8), text("", 30, "MiddleLeft", wrap=False)])
        completed = obj("CompletedImage", [rt((1,0.5),(1,0.5), pos=(-70, 0), size=(32,32)), image("Sprites/Icons/Check", raycast=False)], active=False)
        podium = obj("PodiumRectButton", [rt((1,0.5),(1,0.5), pos=(-26, 0), size=(40,40)), image("Sprites/Icons/Podium"), {"type": "Button"}])
        friends = friend_slots(root, size=22, y=4)
    return {"object": obj(root, [
        rt(size=size), image("Sprites/UI/Button", "#2E6DA4FF"), {"type": "Button", "normalColor": "#FFFFFFFF"}, w],
        [caption, completed, podium] + friends)}

write("WorldButton", list_entry("WorldButton", "WorldItemWrapper", (480, 80)))
write("EpisodeButton", list_entry("EpisodeButton", "EpisodeItemWrapper", (150, 150), square=True))

level_refs = {"type": "LevelItemWrapper", "PanelButton": ref("LevelButton"), "Button": ref("LevelButton"),
              "Text": ref("LevelButton/Text"), "Background": ref("LevelButton"), "LockImage": ref("LevelButton/LockImage"),
              "CoinsImage": ref("LevelButton/CoinsImage"), "PodiumRectButton": ref("LevelButton/PodiumRectButton"),
              "PodiumIcon": ref("LevelButton/PodiumIcon")}
for i in range(1, 4):
    level_refs[f"Podium{i}"] = ref(f"LevelButton/Podium{i}")
    level_refs[f"Podium{i}Image"] = ref(f"LevelButton/Podium{i}Image")
    level_refs[f"Star{i}"] = ref(f"LevelButton/Star{i}")

stars = [obj(f"Star{i}", [rt((0.5,0),(0.5,0), pos=((i-2)*28, 14), size=(26,26)),
                          image("Sprites/Stars/Star_0", "#FFFFFF59", raycast=False, preserveAspect=True)]) for i in range(1,4)]
podiums = [obj(f"Podium{i}", [rt((0,1),(0,1), pos=(14 + (i-1)*24, -14), size=(22,22)), image("Sprites/UI/Circle", raycast=False)],
               [obj(f"Podium{i}Image", [stretch(2,2,2,2), image("Sprites/UI/User", raycast=False, preserveAspect=True)])],
               active=False) for i in range(1,4)]
write("LevelButton", {"object": obj("LevelButton", [
    rt(size=(110,110)), image("Sprites/UI/LevelButton", "#FFFFFFFF"),
    # The click button comes first: a tap on a locked level still reaches it (and answers "Locked").
    {"type": "PanelButton", "clickSound": "Button", "levelButton": True},
    {"type": "Button", "disabledColor": "#8C8C8CFF"},
    level_refs], [
    obj("Text", [stretch(4, 22, 4, 18), text("", 38, wrap=False, color="#1B3A57FF")]),
    obj("LockImage", [rt(size=(44,44)), image("Sprites/Icons/Lock", raycast=False, preserveAspect=True)], active=False),
    obj("CoinsImage", [rt((1,1),(1,1), pos=(-18, -18), size=(32,32)), image("Sprites/GoldCoinSmallx1", raycast=False, preserveAspect=True)], active=False),
    obj("PodiumRectButton", [rt((1,0),(1,0), pos=(-14, 14), size=(26,26)), image("Sprites/UI/Circle", "#FFFFFF00"), {"type": "Button"}],
        [obj("PodiumIcon", [stretch(), image("Sprites/Icons/Podium", raycast=False)], active=False)]),
] + stars + podiums)})

# --- the levels panel ---------------------------------------------------------------------------

def scroll_view(name, container, top, height, grid, extra_comps=(), nav_names=None, container_rt=None):
    children = [obj(container, [container_rt or stretch()] + grid)]
    view = obj(name, [rt((0,1),(1,1), pos=(-30, -top), size=(-140, height), pivot=(0.5,1)),
                      image(color="#00000026"),
                      {"type": "ScrollRect", "content": ref(f"{name}/{container}"), "vertical": True, "horizontal": False,
                       "verticalNormalizedPosition": 1}] + list(extra_comps), children)
    out = [view]
    return out

worlds_content = rt((0,1),(1,1), pos=(0,0), size=(0,0), pivot=(0.5,1))
panel_children = [
    obj("LevelsTitleText", [rt((0,1),(1,1), pos=(0,-18), size=(-240, 64), pivot=(0.5,1)), text("Levels", 46, wrap=False)]),
    obj("CoinsBalanceOnLevelsText", [rt((1,1),(1,1), pos=(-24,-22), size=(150, 56), pivot=(1,1)), text("0", 36, "MiddleRight", wrap=False)]),
    obj("CoinsIcon", [rt((1,1),(1,1), pos=(-180,-26), size=(48,48), pivot=(1,1)), image("Sprites/GoldCoin", raycast=False, preserveAspect=True)]),
    obj("BackButton", [rt((0,1),(0,1), pos=(24,-22), size=(64,56), pivot=(0,1)), image("Sprites/UI/Button", "#FFFFFFFF"),
                       {"type": "PanelButton", "clickSound": "Button", "hidePanels": ["LevelsPanel"], "showPanels": ["MainMenu"]}],
        [obj("BackButtonIcon", [stretch(12,8,12,8), image("Sprites/Icons/Back", raycast=False, preserveAspect=True)])]),
    obj("WorldsTitleText", [rt((0,1),(1,1), pos=(0,-96), size=(-80, 40), pivot=(0.5,1)), text("Worlds", 30, "MiddleLeft", wrap=False)]),
] + scroll_view("WorldsRect", "WorldsContainer", 140, 96,
                [{"type": "GridLayoutGroup", "cellSize": [560, 88], "spacing": [0, 8], "constraint": "FixedColumnCount",
                  "constraintCount": 1, "childAlignment": "UpperCenter", "padding": [0, 0, 4, 4], "fitHeight": True}],
                nav_names=True, container_rt=worlds_content) + [
    obj("LevelsPanelEpisodesText", [rt((0,1),(1,1), pos=(0,-246), size=(-80, 40), pivot=(0.5,1)), text("Episodes", 30, "MiddleLeft", wrap=False)]),
] + scroll_view("EpisodesRect", "EpisodesContainer", 290, 170,
                [{"type": "GridLayoutGroup", "cellSize": [150, 150], "spacing": [12, 12], "constraint": "FixedRowCount",
                  "constraintCount": 1, "childAlignment": "MiddleCenter", "padding": [6, 6, 6, 6]},
                 {"type": "GridResize", "NumberOfColumns": 4, "NumberOfRows": 1, "IsHorizontal": True}],
                nav_names=True) + [
    obj("LevelsRect", [rt((0,0),(1,1), omin=(40, 30), omax=(-40, -480)), image(color="#00000026"),
                       {"type": "ScrollRect", "content": ref("LevelsRect/LevelsContainer"), "vertical": True,
                        "horizontal": False, "verticalNormalizedPosition": 1},
                       {"type": "ScrollCenterOnItem"}],
        [obj("LevelsContainer", [stretch(),
              {"type": "GridLayoutGroup", "cellSize": [110, 110], "spacing": [12, 12], "constraint": "FixedColumnCount",
               "constraintCount": 5, "childAlignment": "UpperCenter", "padding": [8, 8, 8, 8]},
              {"type": "GridResize", "NumberOfColumns": 5, "NumberOfRows": 4}])]),
]
# the arrows sit at the right of their list, one above the other
def arrow(name, glyph, top):
    return obj(name, [rt((1,1),(1,1), pos=(-24, -top), size=(56,44), pivot=(1,1)), image("Sprites/UI/Button", "#FFFFFF40"),
                      {"type": "Button"}], [obj(name + "Text", [stretch(), text(glyph, 26, raycastTarget=False)])], active=False)
panel_children += [arrow("WorldsNavUp", "▲", 140), arrow("WorldsNavDown", "▼", 140 + 52),
                   arrow("EpisodesNavUp", "▲", 290 + 18), arrow("EpisodesNavDown", "▼", 290 + 170 - 62)]

menus = {"type": "LevelSelectionMenus",
         "WorldsRect": ref("LevelsPanel/WorldsRect"), "WorldsContainer": ref("LevelsPanel/WorldsContainer"),
         "WorldButton": "Prefabs/UI/WorldButton",
         "WorldsNavUp": ref("LevelsPanel/WorldsNavUp"), "WorldsNavDown": ref("LevelsPanel/WorldsNavDown"),
         "EpisodesRect": ref("LevelsPanel/EpisodesRect"), "EpisodesContainer": ref("LevelsPanel/EpisodesContainer"),
         "EpisodeButton": "Prefabs/UI/EpisodeButton",
         "EpisodesNavUp": ref("LevelsPanel/EpisodesNavUp"), "EpisodesNavDown": ref("LevelsPanel/EpisodesNavDown"),
         "LevelsRect": ref("LevelsPanel/LevelsRect"), "LevelsContainer": ref("LevelsPanel/LevelsContainer"),
         "LevelButton": "Prefabs/UI/LevelButton"}

write("LevelsPanel", {"object": obj("LevelMenus", [stretch(), menus, {"type": "ScreenChangeWatch"}], [
    obj("LevelsPanel", [stretch(), image("Sprites/UI/Background", "#163A5CFF"), {"type": "Panel"}], panel_children, active=False)])})

# --- the unlock dialog --------------------------------------------------------------------------

def dialog_button(name, caption, label, action, x, color):
    return obj(name, [rt((0.5,0),(0.5,0), pos=(x, 70), size=(200, 84)), image("Sprites/UI/Button", color),
                      {"type": "PanelButton", "clickSound": "Button", "actions": [action]}],
               [obj(caption, [stretch(), text(label, 34, wrap=False)])])

write("UnlockLevelPanel", {"object": obj("UnlockLevelPanel", [stretch(), image(color="#000000A6"), {"type": "Panel"}], [
    obj("Window", [rt(size=(600, 420)), image("Sprites/UI/Panel", "#FFFFFFFF")], [
        obj("UnlockLevelTitle", [rt((0,1),(1,1), pos=(0,-30), size=(-60, 70), pivot=(0.5,1)), text("", 40, color="#1B3A57FF", wrap=False)]),
        obj("UnlockCoinsIcon", [rt(pos=(0, 40), size=(72,72)), image("Sprites/GoldCoin", raycast=False, preserveAspect=True)]),
        obj("UnlockLevelText", [rt((0,0.5),(1,0.5), pos=(0,-40), size=(-60, 80)), text("", 30, color="#1B3A57FF", wrap=True)]),
        dialog_button("UnlockLevelNoButton", "UnlockLevelNoText", "No", "LevelMenus.UnlockNoButtonPressed", -130, "#C0392BFF"),
        dialog_button("UnlockLevelYesButton", "UnlockLevelYesText", "Yes", "LevelMenus.UnlockYesButtonPressed", 130, "#27AE60FF"),
    ])], active=False)})

# --- the desktop share sheet --------------------------------------------------------------------

def sheet_button(name, caption, label, x):
    return obj(name, [rt((0.5,0),(0.5,0), pos=(x, 60), size=(190, 72)), image("Sprites/UI/Button", "#2E6DA4FF"), {"type": "Button"}],
               [obj(caption, [stretch(), text(label, 26, wrap=False)])])

write("SharePanel", {"object": obj("ShareSheetCanvas", [stretch(), {"type": "Canvas", "sortOrder": 90},
    {"type": "ShareSheetPanel", "Panel": ref("SharePanel"), "Picture": ref("SharePicture"), "Subject": ref("ShareSheetSubject"),
     "Message": ref("ShareSheetMessage"), "CopyButton": ref("CopyTextButton"), "FolderButton": ref("OpenFolderButton"),
     "CloseButton": ref("SharePanel/CloseButton")}], [
    obj("SharePanel", [stretch(), image(color="#000000A6"), {"type": "Panel", "modal": True}], [
        obj("Window", [rt(size=(660, 720)), image("Sprites/UI/Panel", "#FFFFFFFF")], [
            obj("ShareSheetTitle", [rt((0,1),(1,1), pos=(0,-24), size=(-60, 60), pivot=(0.5,1)), text("Share", 40, color="#1B3A57FF", wrap=False)]),
            obj("ShareSheetSubject", [rt((0,1),(1,1), pos=(0,-88), size=(-60, 44), pivot=(0.5,1)), text("", 30, color="#1B3A57FF", wrap=False)]),
            obj("SharePicture", [rt(pos=(0, 60), size=(320, 320)), {"type": "RawImage", "raycastTarget": False}]),
            obj("ShareSheetMessage", [rt((0,0),(1,0), pos=(0, 170), size=(-60, 80)), text("", 28, color="#1B3A57FF", wrap=True)]),
            sheet_button("CopyTextButton", "ShareSheetCopyText", "Copy text", -210),
            sheet_button("OpenFolderButton", "ShareSheetFolderText", "Open folder", 0),
            sheet_button("CloseButton", "ShareSheetCloseText", "Close", 210),
        ])], active=False)])})

# --- the settings panel: the language toggles ---------------------------------------------------

def lang_toggle(name, caption, label, y, on):
    return obj(name, [rt(pos=(0, y), size=(420, 80)), image("Sprites/UI/Button", "#2E6DA4FF"),
                      {"type": "Toggle", "isOn": on, "group": ref("SettingsPanel/LanguageToggleGroup"),
                       "graphic": ref(f"{name}/Checkmark")}], [
        obj("Box", [rt((0,0.5),(0,0.5), pos=(44, 0), size=(48,48)), image("Sprites/UI/CheckOff", raycast=False)]),
        obj("Checkmark", [rt((0,0.5),(0,0.5), pos=(44, 0), size=(48,48)), image("Sprites/UI/CheckOn", raycast=False)], active=on),
        obj(caption, [stretch(90, 0, 16, 0), text(label, 32, "MiddleLeft", wrap=False)]),
    ])

write("SettingsPanel", {"object": obj("SettingsMenus", [stretch(),
    {"type": "LanguageToggles", "ToggleEnglish": ref("SettingsPanel/ToggleEnglish"),
     "ToggleSpanish": ref("SettingsPanel/ToggleSpanish"), "ToggleFrench": ref("SettingsPanel/ToggleFrench")}], [
    obj("SettingsPanel", [stretch(), image(color="#000000A6"), {"type": "Panel"}], [
        obj("Window", [rt(size=(560, 560)), image("Sprites/UI/Panel", "#FFFFFFFF")], [
            obj("SettingsTitleText", [rt((0,1),(1,1), pos=(0,-26), size=(-60, 64), pivot=(0.5,1)), text("Settings", 42, color="#1B3A57FF", wrap=False)]),
            obj("LanguageTitleText", [rt((0,1),(1,1), pos=(0,-100), size=(-60, 44), pivot=(0.5,1)), text("Language", 30, color="#1B3A57FF", wrap=False)]),
            obj("LanguageToggleGroup", [rt(size=(0,0)), {"type": "ToggleGroup", "allowSwitchOff": False}]),
            lang_toggle("ToggleEnglish", "ToggleEnglishText", "English", 50, True),
            lang_toggle("ToggleFrench", "ToggleFrenchText", "Français", -45, False),
            lang_toggle("ToggleSpanish", "ToggleSpanishText", "Español", -140, False),
            obj("SettingsCloseButton", [rt((1,1),(1,1), pos=(-16,-16), size=(56,56), pivot=(1,1)), image("Sprites/UI/Button", "#C0392BFF"),
                                        {"type": "PanelButton", "clickSound": "Button", "hidePanels": ["SettingsPanel"]}],
                [obj("SettingsCloseIcon", [stretch(10,10,10,10), image("Sprites/Icons/Close", raycast=False, preserveAspect=True)])]),
        ])], active=False)])})
