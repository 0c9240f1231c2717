#pragma once

/* Resource IDs of the plug-in's pictures (read by the resource compiler too). */

#define PW_ICON_APP 100       /* 32 x 32 true-colour icon of the about box */
#define PW_BITMAP_ABOUT 101   /* 14 x 15 picture of the settings dialog's about button */
#define PW_BITMAP_TREE 102    /* five 16 x 16 tree images side by side, magenta is transparent:
                                 attachment keyword, feeling keyword, signature, allowed domain,
                                 confirmation message */
