void init() { }
