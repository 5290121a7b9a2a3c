#!/usr/bin/env python3
"""Writes the start scene (assets/Scenes/GameStart.json), the level scene's shell
(LevelTable.json, only when absent) and the panel prefabs of the main scene (assets/Prefabs/UI/:
loading, information, message box, error, quick message). The JSON files are the source of truth
once written; this script is how their first layout was made. MainScene.json is edited directly by
now (the level menus and the settings panel live there too): it is written only with --main-scene,
which would drop those edits. Portrait reference resolution 768 x 1024; every panel is of the
category "Pellam"."""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

PANEL_BG = "#1B2A3ACC"
DIALOG_BG = "#24384DF0"
BUTTON = "#3A7BD5FF"
WHITE = "#FFFFFFFF"


def rect(amin=(0, 0), amax=(1, 1), pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


def centred(x, y, w, h):
    """A box centred at (x, y) from the parent's centre."""
    return rect((0.5, 0.5), (0.5, 0.5), (x, y), (w, h))


def text(name, value, box, size=32, align="MiddleCenter", rich=False, active=True, color=WHITE):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color, "wrap": True}
    if rich:
        t["richText"] = True
    o = {"name": name, "components": [box, t]}
    if not active:
        o["active"] = False
    return o


def image(name, box, sprite="", color=WHITE, active=True):
    img = {"type": "Image", "color": color}
    if sprite:
        img["sprite"] = sprite
    o = {"name": name, "components": [box, img]}
    if not active:
        o["active"] = False
    return o


def button(name, label, box, actions=(), show=(), hide=(), active=True, label_name=None, sound="Button"):
    comp = {"type": "PanelButton", "clickSound": sound}
    if actions:
        comp["actions"] = list(actions)
    if show:
        comp["showPanels"] = list(show)
    if hide:
        comp["hidePanels"] = list(hide)
    o = {"name": name, "components": [box, {"type": "Image", "color": BUTTON}, comp],
         "children": [text(label_name or (name + "Text"), label, rect(), size=30)]}
    if not active:
        o["active"] = False
    return o


def slider(name, box, value=0.0, lo=0.0, hi=1.0):
    return {"name": name, "components": [box, {"type": "Image", "color": "#00000080"},
                                         {"type": "Slider", "minValue": lo, "maxValue": hi, "value": value,
                                          "fillRect": {"ref": name + "/Fill"}}],
            "children": [image("Fill", rect(), color="#5CC8FFFF")]}


def panel(name, children, bg=PANEL_BG, box=None, modal=False, extra=None):
    comp = {"type": "Panel"}
    if modal:
        comp["modal"] = True
    if extra:
        comp.update(extra)
    return {"name": name, "active": False,
            "components": [box or rect(), {"type": "Image", "color": bg}, comp],
            "children": children}


def close_button(box=None):
    return button("CloseButton", "X", box or rect((1, 1), (1, 1), (-50, -50), (80, 80)),
                  actions=["MenuManager.CloseButtonPressedOnPanel"])


def ref(path):
    return {"ref": path}


# --- the main scene's panels ---------------------------------------------------------------------

def main_menu():
    return panel("MainMenu", [
        text("TitleText", "Vendrix", centred(0, 380, 600, 120), size=72),
        text("CoinsBalanceOnMainText", "0", centred(250, 470, 200, 60), size=36, align="MiddleRight"),
        image("UserImageOnMainMenu", centred(-300, 470, 80, 80), active=False),
        button("PlayButton", "Play", centred(0, 160, 420, 110), show=["LevelsPanel"], hide=["MainMenu"],
               label_name="PlayButtonText"),
        button("HelpButton", "?", centred(280, 160, 90, 90), actions=["MenuManager.ShowHelp"]),
        text("MusicLevelText", "Music", centred(-220, 20, 200, 50), size=28, align="MiddleLeft"),
        slider("MusicSlider", centred(90, 20, 360, 36), value=0.8, lo=0.001),
        text("SfxLevelText", "Effects", centred(-220, -50, 200, 50), size=28, align="MiddleLeft"),
        slider("SfxSlider", centred(90, -50, 360, 36), value=0.7, lo=0.001),
        {"name": "LoginArea", "components": [centred(0, -180, 600, 160)], "children": [
            image("UserImageOnLogin", centred(-240, 0, 90, 90), active=False),
            text("LoginPanelMessageText", "", centred(40, 40, 440, 60), size=24),
            button("LoginButtonFB", "Login", centred(40, -30, 300, 70), actions=["MenuManager.UtilityButtonPressed:loginFB"],
                   label_name="LoginButtonFBText"),
            button("LogoutButtonFB", "Logout", centred(40, -30, 300, 70),
                   actions=["MenuManager.UtilityButtonPressed:logout"], active=False, label_name="LogoutButtonFBText"),
        ]},
        button("RateUsButtonOnMain", "Rate us", centred(-180, -340, 260, 80),
               actions=["MenuManager.UtilityButtonPressed:rateus"], active=False),
        button("QuitButtonOnMain", "Quit", centred(180, -340, 260, 80),
               actions=["MenuManager.UtilityButtonPressed:quit"], active=False, label_name="QuitButtonText"),
        button("PrivacyButton", "Privacy", centred(0, -440, 260, 60),
               actions=["MenuManager.UtilityButtonPressed:goToPellamPrivacy"]),
    ], bg="#00000000")


def game_paused_menu():
    return panel("GamePausedMenu", [
        text("PausedTitle", "Paused", centred(0, 300, 600, 100), size=56),
        image("UserImageOnPlayingMenu", centred(-300, 420, 80, 80), active=False),
        button("ResumeButton", "Resume", centred(0, 140, 420, 100), actions=["MenuManager.ResumeLevel"],
               label_name="ResumeButtonOnPlayingText"),
        button("RestartButton", "Restart", centred(0, 20, 420, 100), actions=["MenuManager.RestartLevel"]),
        button("PrevLevelButton", "<", centred(-260, 20, 90, 100), actions=["MenuManager.PrevLevel"]),
        button("NextLevelButton", ">", centred(260, 20, 90, 100), actions=["MenuManager.NextLevel"]),
        button("AbandonButton", "Home", centred(0, -100, 420, 100), actions=["MenuManager.AbandonLevel"],
               label_name="AbandonButtonOnPlayingText"),
        button("HelpButton", "?", centred(0, -220, 90, 90), actions=["MenuManager.ShowHelp"]),
        close_button(),
    ], bg="#00000000")


def loading_panel():
    return panel("LoadingPanel", [
        text("LoadingTitle", "Loading", centred(0, 120, 600, 90), size=56),
        text("LoadingMsg", "", centred(0, 30, 600, 70), size=36),
        slider("ProgressBar", centred(0, -60, 520, 40)),
        text("ProgressText", "0%", centred(0, -130, 300, 60), size=32),
    ], bg="#101820FF")


def info_panel():
    return panel("InfoPanel", [
        text("InfoTitle", "", centred(0, 60, 560, 80), size=44),
        text("InfoMsg", "", centred(0, -30, 560, 70), size=30),
    ], bg=DIALOG_BG, box=centred(0, 0, 620, 280))


def error_panel():
    return panel("ErrorPanel", [
        text("ErrorTitle", "", centred(0, 130, 600, 80), size=44),
        text("ErrorMsg", "", centred(0, 40, 600, 80), size=30),
        text("ErrorDetails", "", centred(0, -40, 600, 60), size=24, color="#FFB0B0FF"),
        button("QuitButtonOnError", "Quit", centred(0, -130, 300, 80),
               actions=["MenuManager.UtilityButtonPressed:quit"], active=False, label_name="QuitButtonOnErrorText"),
        button("CloseButton", "X", rect((1, 1), (1, 1), (-40, -40), (60, 60)), actions=["MenuManager.HideErrorMessage"]),
    ], bg="#5A1E1EF0", box=centred(0, 0, 660, 380))


def msg_box_panel():
    return panel("MsgBoxPanel", [
        image("MsgBoxImage", centred(0, 130, 120, 120), active=False),
        text("MsgBoxText", "", centred(0, -10, 580, 140), size=28, rich=True),
        button("OkButton", "OK", centred(0, -130, 240, 80), actions=["MenuManager.UtilityButtonPressed:hideMsgBox"],
               label_name="MsgOKButtonText"),
    ], bg=DIALOG_BG, box=centred(0, 0, 640, 400))


def list_panel(name, prefix, loading_name, extra_children=()):
    return panel(name, [
        text(prefix + "Title", "", centred(0, 430, 600, 80), size=44),
        {"name": prefix + "Container", "components": [rect((0.05, 0.1), (0.95, 0.8))], "children": [
            {"name": prefix + "Item", "active": False, "components": [rect((0, 1), (1, 1), (0, -50), (0, 90))],
             "children": [text("Name", "", rect(), size=28, align="MiddleLeft")]},
        ]},
        text(loading_name, "", centred(0, 0, 560, 60), size=30),
        *extra_children,
        close_button(),
    ])


def help_page(n):
    nav = []
    if n < 5:
        nav.append(button("NextButton", ">", rect((1, 0), (1, 0), (-80, 80), (100, 100)),
                          show=["Help%d" % (n + 1)], hide=["Help%d" % n]))
    if n > 1:
        nav.append(button("PrevButton", "<", rect((0, 0), (0, 0), (80, 80), (100, 100)),
                          show=["Help%d" % (n - 1)], hide=["Help%d" % n]))
    return panel("Help%d" % n, [
        text("HelpTitle", "Help %d/5" % n, centred(0, 420, 600, 80), size=44),
        text("HelpText", "", centred(0, 60, 600, 600), size=30),
        *nav,
        close_button(),
    ], bg="#101820F0")


def levels_panel():
    # The world, episode and level lists are filled in by the level menus.
    return panel("LevelsPanel", [
        text("CoinsBalanceOnLevelsText", "0", centred(250, 470, 200, 60), size=36, align="MiddleRight"),
        {"name": "LevelMenus", "components": [rect((0.05, 0.12), (0.95, 0.85))]},
        button("BackButton", "<", rect((0, 1), (0, 1), (60, -50), (90, 80)), show=["MainMenu"], hide=["LevelsPanel"]),
    ], bg="#00000000")


def unlock_level_panel():
    return panel("UnlockLevelPanel", [
        {"name": "UnlockContent", "components": [rect()]},
    ], bg=DIALOG_BG, box=centred(0, 0, 640, 420))


def quick_message_panel():
    return {"name": "QuickMessagePanel", "active": False,
            "components": [rect((0.5, 0), (0.5, 0), (0, 140), (640, 130)), {"type": "Image", "color": "#000000C0"},
                           {"type": "Panel", "noticeTemplate": True, "titleText": ref("QuickMessagePanel/Title"),
                            "messageText": ref("QuickMessagePanel/Message"), "iconImage": ref("QuickMessagePanel/Icon"),
                            "hideOnBack": False}],
            "children": [
                image("Icon", rect((0, 0.5), (0, 0.5), (70, 0), (90, 90))),
                text("Title", "", rect((0, 0.6), (1, 1), (60, 0), (-140, 0)), size=24),
                text("Message", "", rect((0, 0), (1, 0.9), (60, 0), (-140, 0)), size=28, align="MiddleLeft"),
                {"name": "CloseArea", "components": [rect(), {"type": "Image", "color": "#00000000"},
                                                     {"type": "Button", "actions": ["MenuManager.HideQuickMessage"]}]},
            ]}


PREFABS = {
    "InfoPanel": info_panel,
    "ErrorPanel": error_panel,
    "MsgBoxPanel": msg_box_panel,
    "LoadingPanel": loading_panel,
    "QuickMessagePanel": quick_message_panel,
}


def main_scene():
    panels = [
        panel("Background", [], bg="#0E2233FF"),
        main_menu(),
        levels_panel(),
        unlock_level_panel(),
        game_paused_menu(),
        list_panel("PodiumPanel", "PodiumPanel", "PodiumLoadingText"),
        list_panel("InvitableFriendsPanel", "InvitableFriendsPanel", "InvitableLoadingText", [
            {"name": "InvitableFriendsSelectAllToggle",
             "components": [centred(-200, -440, 200, 60), {"type": "Image", "color": BUTTON}, {"type": "Toggle"}]},
        ]),
        *[help_page(n) for n in range(1, 6)],
        {"prefab": "Prefabs/UI/LoadingPanel"},
        {"prefab": "Prefabs/UI/InfoPanel"},
        {"prefab": "Prefabs/UI/MsgBoxPanel"},
        {"prefab": "Prefabs/UI/ErrorPanel"},
        {"prefab": "Prefabs/UI/QuickMessagePanel"},
    ]
    menu_manager = {
        "type": "MenuManager",
        "ErrorTitle": ref("ErrorPanel/ErrorTitle"), "ErrorMsg": ref("ErrorPanel/ErrorMsg"),
        "ErrorDetails": ref("ErrorPanel/ErrorDetails"), "QuitButtonOnError": ref("ErrorPanel/QuitButtonOnError"),
        "QuitButtonOnErrorText": ref("ErrorPanel/QuitButtonOnErrorText"),
        "InfoTitle": ref("InfoPanel/InfoTitle"), "InfoMsg": ref("InfoPanel/InfoMsg"),
        "LoadingTitle": ref("LoadingPanel/LoadingTitle"), "LoadingMsg": ref("LoadingPanel/LoadingMsg"),
        "ProgressBar": ref("LoadingPanel/ProgressBar"), "ProgressText": ref("LoadingPanel/ProgressText"),
        "MsgBoxImage": ref("MsgBoxPanel/MsgBoxImage"), "MsgBoxText": ref("MsgBoxPanel/MsgBoxText"),
        "MsgOKButtonText": ref("MsgBoxPanel/MsgOKButtonText"),
        "QuitButtonOnMain": ref("MainMenu/QuitButtonOnMain"), "RateUsButtonOnMain": ref("MainMenu/RateUsButtonOnMain"),
        "CoinsBalanceOnMainText": ref("MainMenu/CoinsBalanceOnMainText"),
        "CoinsBalanceOnLevelsText": ref("LevelsPanel/CoinsBalanceOnLevelsText"),
        "LoginButtonFB": ref("MainMenu/LoginButtonFB"), "LogoutButtonFB": ref("MainMenu/LogoutButtonFB"),
        "LoginButtonFBText": ref("MainMenu/LoginButtonFBText"), "LogoutButtonFBText": ref("MainMenu/LogoutButtonFBText"),
        "LoginPanelMessageText": ref("MainMenu/LoginPanelMessageText"),
        "UserImageOnLogin": ref("MainMenu/UserImageOnLogin"), "UserImageOnMainMenu": ref("MainMenu/UserImageOnMainMenu"),
        "UserImageOnPlayingMenu": ref("GamePausedMenu/UserImageOnPlayingMenu"),
    }
    return {"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "StoreManager", "components": [{"type": "StoreManager", "CoinsClip": "Sounds/Coin",
                                                   "UnlockClip": "Sounds/Unlock"},
                                                  {"type": "AudioSource", "output": "SfxVol"}]},
        {"name": "MusicManager", "components": [
            {"type": "AudioSource", "output": "MusicVol", "loop": True},
            {"type": "MusicManager", "MusicClips": ["Sounds/MenuMusic"], "PlayingClips": ["Sounds/PlayingMusic"],
             "LoadingClips": [], "MusicVolumeControl": ref("MenuCanvas/MainMenu/MusicSlider"),
             "SfxVolumeControl": ref("MenuCanvas/MainMenu/SfxSlider")}]},
        # The menus survive scene changes with their manager: the panels are its object's children.
        {"name": "MenuCanvas", "components": [rect(), {"type": "Canvas", "sortOrder": 10}, menu_manager],
         "children": panels},
    ]}


def game_start_scene():
    return {"objects": [
        {"name": "StartCanvas", "components": [rect(), {"type": "Canvas"}], "children": [
            image("StartBackground", rect(), color="#0E2233FF"),
            text("StartingText", "Starting...", centred(0, 80, 600, 100), size=52),
            slider("ProgressBar", centred(0, -40, 520, 40)),
            text("ProgressText", "0%", centred(0, -110, 300, 60), size=32),
        ]},
        {"name": "GameStart", "components": [{"type": "GameStart", "ProgressBar": ref("StartCanvas/ProgressBar"),
                                               "ProgressText": ref("StartCanvas/ProgressText"),
                                               "StartingText": ref("StartCanvas/StartingText")}]},
    ]}


def level_table_scene():
    # The level scene: its play objects (controller, table, balls, in-game screen) go in "Level".
    return {"objects": [{"name": "Level", "components": []}]}


def write(rel, doc):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    args = set(sys.argv[1:])
    for name, make in PREFABS.items():
        write("Prefabs/UI/%s.json" % name, {"object": make()})
    write("Scenes/GameStart.json", game_start_scene())
    if "--main-scene" in args:
        write("Scenes/MainScene.json", main_scene())
    # The level scene belongs to the table play once it has content: only an absent one is written.
    if not os.path.exists(os.path.join(ROOT, "Scenes/LevelTable.json")):
        write("Scenes/LevelTable.json", level_table_scene())


if __name__ == "__main__":
    main()
