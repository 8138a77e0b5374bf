#!/usr/bin/env bash
# Validates the menu entry and the AppStream description the installation puts in place.
# Exits 77 (skipped) with a clear message when the validators are not installed.
set -euo pipefail
data="$(dirname "$0")/../../data"
case "${1:-}" in
  desktop)
    if ! command -v desktop-file-validate >/dev/null; then
      echo "SKIP: desktop-file-validate is missing (Debian package desktop-file-utils)"
      exit 77
    fi
    desktop-file-validate "$data/org.lumora.Lumora.desktop"
    ;;
  metainfo)
    if ! command -v appstreamcli >/dev/null; then
      echo "SKIP: appstreamcli is missing (Debian package appstream)"
      exit 77
    fi
    appstreamcli validate --no-net "$data/org.lumora.Lumora.metainfo.xml"
    ;;
  *)
    echo "usage: $0 desktop|metainfo" >&2
    exit 2
    ;;
esac
