// The plug-in's exported callbacks.
