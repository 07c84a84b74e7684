#!/usr/bin/env bash
# make docs: every picture of docs/nodes.md, docs/studio.md and README.md, made with the
# release build.
# Each render comes from its scene in examples/guide/, each panel is drawn by quarnhost; the
# pictures land in docs/pictures/, and a picture whose bytes did not change is left alone.
# Pictures that no step makes any more are removed. The masters run with settings of their
# own under build/docs, so the user's Command Statistics counts stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."

quarnhost=build/release/bin/quarnhost
modules=build/release/modules
pictures=docs/pictures
work=build/docs

for file in "$quarnhost" "$modules/QuarnTools-windows.so" "$modules/QuarnTools-mac.so"; do
    if [[ ! -f $file ]]; then
        echo "make-docs: $file is missing: build the release tree first (make release)" >&2
        exit 1
    fi
done

rm -rf "$work"
mkdir -p "$work/frames" "$work/panels" "$work/settings" "$pictures"
made=()

# put FILE NAME: FILE becomes docs/pictures/NAME unless that holds the same bytes already.
put() {
    if ! cmp -s "$1" "$pictures/$2"; then
        cp "$1" "$pictures/$2"
    fi
    made+=("$2")
}

# render SCENE [OPTIONS...]: the scene of examples/guide rendered into build/docs/frames. A
# setting a node did not take, or a node that failed, would make a wrong picture: it stops.
render() {
    local scene=$1
    shift
    "$quarnhost" render "examples/guide/$scene.qscn" -o "$work/frames" --settings "$work/settings" \
        "$@" >"$work/$scene.log"
    if grep -E '^(Warning|Failed): ' "$work/$scene.log" >&2; then
        echo "make-docs: examples/guide/$scene.qscn does not render cleanly" >&2
        exit 1
    fi
}

# panel FLAVOUR SERVER: the server's panel, drawn as the host shows it.
panel() {
    "$quarnhost" panel "$modules/QuarnTools-$1.so" "$2" -o "$work/panels/$2.png" \
        --settings "$work/settings" >/dev/null
    put "$work/panels/$2.png" "panel-$2.png"
}

# The demo frame of the README: the middle frame of the demo, small.
"$quarnhost" demo -o "$work/demo" --settings "$work/settings" --size 320x180 --samples 4 \
    --frames 2 >"$work/demo.log"
put "$work/demo/demo-0002.png" demo.png

# The renders of the guide, one scene each.
for scene in material-blender material-booster colour-booster camera-rays booster-curve \
    scalar-booster colour-corrector channel-blender lambert spot-info cache; do
    render "$scene"
    put "$work/frames/$scene-0000.png" "$scene.png"
done

# The blend modes: one swatch a frame.
render blend-modes
swatches=(background foreground normal additive subtractive multiply screen darken lighten
    difference negative colour-dodge colour-burn red green blue)
for frame in "${!swatches[@]}"; do
    put "$work/frames/blend-modes-$(printf %04d "$frame").png" "blend-${swatches[$frame]}.png"
done

# Time Info: frames 0 to 48 in steps of 12.
render time-info
for frame in 0 12 24 36 48; do
    put "$work/frames/time-info-$(printf %04d "$frame").png" "time-info-$frame.png"
done

# Every panel (the Channel Blender has none): the nodes and Command Statistics from the
# windows flavour, each notifier from the flavour that has it.
for server in MaterialBlender QuarnMaterialBooster QuarnColourBooster QuarnScalarBooster \
    SimpleColourCorrector QuarnSingleLambertNode QuarnExSpotInfo \
    QuarnTimeInfo QuarnCache PlaySound; do
    panel windows "$server"
done
panel mac Growl
# Command Statistics shows the counts of its own settings folder, here of three commands.
"$quarnhost" master "$modules/QuarnTools-windows.so" CommandStatistics \
    --settings "$work/stats" --command "Move 1 0 0" --command "Move 0 1 0" \
    --command "Rotate 0 0 1" -o "$work/panels/CommandStatistics.png" >/dev/null
put "$work/panels/CommandStatistics.png" panel-CommandStatistics.png

# The studio's pictures (docs/studio.md, README.md): the page in headless Chromium on the
# Material Blender's scene, taken by the studio's browser test in its screenshot mode. Where
# Chromium is missing and cannot be installed, the pictures there are kept as they are.
studio_pictures=(studio studio-graph studio-panel studio-preview)
status=0
/usr/bin/python3 tests/studio/studio_browser_test.py --quarnhost "$quarnhost" --source . \
    --scene examples/guide/material-blender.qscn --screenshots "$work/studio" \
    >"$work/studio.log" 2>&1 || status=$?
if [[ $status -eq 77 ]]; then
    echo "make-docs: the studio's pictures are kept: $(tail -1 "$work/studio.log")" >&2
    made+=("${studio_pictures[@]/%/.png}")
elif [[ $status -ne 0 ]]; then
    cat "$work/studio.log" >&2
    echo "make-docs: the studio's pictures could not be taken" >&2
    exit 1
else
    for name in "${studio_pictures[@]}"; do
        put "$work/studio/$name.png" "$name.png"
    done
fi

# Pictures no step made any more.
for file in "$pictures"/*.png; do
    name=$(basename "$file")
    if [[ " ${made[*]} " != *" $name "* ]]; then
        rm -f "$file"
    fi
done

echo "make docs: ${#made[@]} pictures in $pictures ($(du -sk "$pictures" | cut -f1) KB) in ${SECONDS} s"
