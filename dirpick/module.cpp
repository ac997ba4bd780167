// entry points
