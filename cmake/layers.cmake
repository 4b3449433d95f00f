# The game's folders, lowest first: a folder includes only itself and the folders before it, and
# its library links only their libraries. app/ composes the rest and comes last.
set(CORVANE_LAYERS engine foundation services duel campaign economy front multiplayer app)
