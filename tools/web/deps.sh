#!/usr/bin/env bash
# Builds the web version's libraries from Debian's source packages, once, into
# a folder of the build tree: emscripten's ports would download them, and its
# prebuilt cache is frozen. Debian's Bullet source is compiled with emcmake to
# a static library with its CMake config; nothing in the system's apt setup
# is changed (the source entries live in a private list under the folder).
#
#   tools/web/deps.sh OUT_DIR     -> OUT_DIR/prefix/{include,lib}
set -euo pipefail
out=$(realpath -m "${1:?usage: tools/web/deps.sh OUT_DIR}")
prefix=$out/prefix
stamp=$prefix/.bullet-done
[ -f "$stamp" ] && exit 0
mkdir -p "$out/apt/lists/partial" "$out/apt/sources" "$out/src"

# The system's Debian entries, with source packages too.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  grep -q 'debian' "$f" || continue
  sed 's/^Types:.*/Types: deb deb-src/' "$f" >"$out/apt/sources/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ] && grep -q '^deb .*debian' /etc/apt/sources.list; then
  grep '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$out/apt/sources/list.list"
fi
apt_opts=(-o "Dir::Etc::SourceParts=$out/apt/sources" -o "Dir::Etc::SourceList=/dev/null"
          -o "Dir::State::Lists=$out/apt/lists" -o Debug::NoLocking=1)
echo "[web] fetching Bullet's Debian source"
apt-get "${apt_opts[@]}" -q update >"$out/apt/update.log" 2>&1 || { cat "$out/apt/update.log" >&2; exit 1; }
(cd "$out/src" && apt-get "${apt_opts[@]}" -q source --download-only bullet >"$out/apt/source.log" 2>&1) ||
  { cat "$out/apt/source.log" >&2; exit 1; }
rm -rf "$out/src/bullet"
dsc=$(ls "$out"/src/bullet_*.dsc | head -n 1)
dpkg-source -q -x "$dsc" "$out/src/bullet" >/dev/null 2>&1

echo "[web] building Bullet for WebAssembly"
emcmake cmake -S "$out/src/bullet" -B "$out/bullet-build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
  -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=ON \
  -DCMAKE_CXX_FLAGS="-fexceptions" >"$out/bullet-configure.log" 2>&1 ||
  { cat "$out/bullet-configure.log" >&2; exit 1; }
cmake --build "$out/bullet-build" --parallel "${HR_JOBS:-$(nproc)}" \
  --target BulletCollision BulletDynamics LinearMath >"$out/bullet-build.log" 2>&1 ||
  { tail -n 40 "$out/bullet-build.log" >&2; exit 1; }
# Only the three libraries the game links, and their headers.
mkdir -p "$prefix/lib" "$prefix/include/bullet"
for lib in BulletCollision BulletDynamics LinearMath; do
  cp "$(find "$out/bullet-build" -name "lib$lib.a" | head -n 1)" "$prefix/lib/"
done
(cd "$out/src/bullet/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
touch "$stamp"
echo "[web] Bullet ready in $prefix"
