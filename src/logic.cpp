// The logic library's anchor: its folders fill it as they grow.
