var deux = 2;
