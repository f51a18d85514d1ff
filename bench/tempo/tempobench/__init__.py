"""The tempo bench's modules: its material (songs, drum patterns, their variants), the programs it
runs and the tables it prints. The entry point is bench/tempo/peers.py."""
