// Where the main menu hands over to the selection screens: the horse and
// rider carousels, the level selection and the free-coins panel. Their
// components live in src/frontend/ and their builders in
// scenes/frontend/selection/, whose sources are compiled into this library.
#pragma once

#include "platform/engine/Ref.h"

class MainMenuScript;

namespace hr {
class Engine;
class GameObject;
}  // namespace hr

namespace hr::frontend {

// What the menu scene has built when the selection screens are made.
struct MenuAnchors {
    Engine& engine;
    // Full-screen canvas the selection panels go under (build them inactive).
    GameObject& canvas;
    // The menu camera: MoveAround goes on it. It starts at horse 0's view
    // target (50.7, 17.5, 54.1), looking along +x and slightly down; the
    // meadow lies at y = 15, and the rider stage around (166, 6.5, 335.6).
    GameObject& camera;
    // Root of the menu's 3D set, for the carousel models.
    GameObject& world;
    Ref<GameObject> MainMenuPannel;
    // Not enough coins on the horse screen; its close button shows the horse
    // screen again.
    Ref<GameObject> InfoHandler;
    // Not enough distance on the rider screen; its close button shows the
    // rider screen again.
    Ref<GameObject> InfoHandler02;
    // The loading panel (inactive) with LoadingHandler: newlevelselection.loading.
    Ref<GameObject> loading;
    // The instructions panel. A horse-screen button that opens it should hide
    // HorseSelectionPannel and show this; its back button returns there
    // because "main" is 0 (MainMenuScript.instructionsPanelBack).
    Ref<GameObject> instructions;
    Ref<MainMenuScript> menu;
};

// What the menu scene wires into its own controllers.
struct SelectionPanels {
    Ref<GameObject> HorseSelectionPannel;  // MainMenuScript.HorseSelectionPannel
    Ref<GameObject> CharSelectionPanel;    // shown again when InfoHandler02 closes
    Ref<GameObject> levelselectionpanel;
    Ref<GameObject> inapppanel;  // Main_Menu_Manager.inapppanel; the top bar's coin button
};

// Defined in scenes/frontend/selection/SelectionPanels.cpp.
SelectionPanels buildSelectionPanels(const MenuAnchors& anchors);

}  // namespace hr::frontend
