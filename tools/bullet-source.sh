#!/usr/bin/env bash
# Unpacks Debian's source of the installed libbullet-dev (its own patches
# applied) into DIR, once: the AddressSanitizer build compiles Bullet from
# it, so a fault inside Bullet's code is reported where it happens. apt
# reads a source list and keeps its state of its own under DIR; the
# machine's apt configuration is left as it is.
# usage: tools/bullet-source.sh DIR
set -euo pipefail

dir=$1
[[ -f $dir/bullet/src/btBulletDynamicsCommon.h ]] && exit 0

version=$(dpkg-query -W -f='${Version}' libbullet-dev)
state=$dir/apt
rm -rf "$dir" && mkdir -p "$state/parts" "$state/lists/partial" "$state/cache/archives/partial"
cat >"$state/parts/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $(. /etc/os-release && echo "$VERSION_CODENAME")
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$state/parts"
     -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache" -o APT::Sandbox::User=root)
"${apt[@]}" update >/dev/null
cd "$dir"
"${apt[@]}" source --download-only "bullet=$version" >/dev/null
# apt checked the files against the archive's signed index.
dpkg-source -q --no-check -x bullet_*.dsc bullet >/dev/null
rm -rf "$state" bullet_*
find bullet -mindepth 1 -maxdepth 1 ! -name src -exec rm -rf {} +
