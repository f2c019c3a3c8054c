# Installation layout, the distribution folder and the Debian package.
