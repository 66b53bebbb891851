"""Helpers of bench/peers.py."""
