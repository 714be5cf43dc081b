// The unit that the precompiled header of one kind of target is made for.
