#!/usr/bin/env bash
# Installs the Debian 12 packages that Korvelle needs to build, run and test, when missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config git ccache
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-l10n-tools libqt6svg6-dev libgl-dev
  libexiv2-dev libraw-dev libturbojpeg0-dev libjpeg62-turbo-dev
  libgphoto2-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libx11-dev libxrandr-dev libbenchmark-dev
  libimage-exiftool-perl libglib2.0-dev
  xvfb xauth xdotool imagemagick dbus dbus-x11 python3 python3-dbusmock
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  gphoto2
  # movie recording: the microphone (and a private sound server for the tests)
  pulseaudio pulseaudio-utils
  # movie review: Qt's GStreamer player (QuickTime demuxer, JPEG, H.264 and AAC decoders) and
  # the file types that tell a movie from a picture
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav shared-mime-info
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
