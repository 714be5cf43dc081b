#include "show/storedaxes.h"

StoredAxes AxesForOrientation(int orientation) {
    StoredAxes axes;
    axes.transposed = orientation >= 5 && orientation <= 8;
    switch (orientation) {
        case 2:  // mirrored left-right
            axes.columnsReversed = true;
            break;
        case 3:  // turned by half a turn
            axes.rowsReversed = axes.columnsReversed = true;
            break;
        case 4:  // mirrored top-bottom
            axes.rowsReversed = true;
            break;
        case 6:  // stored a quarter turn anticlockwise: shown turned clockwise
            axes.rowsReversed = true;
            break;
        case 7:  // transposed across the other diagonal
            axes.rowsReversed = axes.columnsReversed = true;
            break;
        case 8:  // stored a quarter turn clockwise: shown turned anticlockwise
            axes.columnsReversed = true;
            break;
        default:  // 1 upright, 5 transposed
            break;
    }
    return axes;
}

PixelRect StoredRect(PixelRect upright, StoredAxes axes, int storedWidth, int storedHeight) {
    // Along the stored rows' direction lies upright x (or y when transposed).
    const int alongStart = axes.transposed ? upright.y : upright.x;
    const int alongLength = axes.transposed ? upright.height : upright.width;
    const int acrossStart = axes.transposed ? upright.x : upright.y;
    const int acrossLength = axes.transposed ? upright.width : upright.height;
    return {
        axes.columnsReversed ? storedWidth - alongStart - alongLength : alongStart,
        axes.rowsReversed ? storedHeight - acrossStart - acrossLength : acrossStart,
        alongLength,
        acrossLength,
    };
}
