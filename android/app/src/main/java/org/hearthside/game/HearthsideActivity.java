package org.hearthside.game;

import org.libsdl.app.SDLActivity;

// The game's activity: SDL's activity with the game's libraries. SDL forwards the system's
// lifecycle (pause, resume, low memory) to the game as its application events.
public class HearthsideActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_mixer", "main"};
    }

    // The game finds its content in the assets and its data folder in private storage by
    // itself; nothing needs to be passed.
    @Override
    protected String[] getArguments() {
        return new String[0];
    }
}
