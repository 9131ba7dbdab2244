var altere = 0;
