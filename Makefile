.PHONY: run test bench build setup

setup:
	scripts/bootstrap

build: setup
	scripts/configure

run: build
	scripts/run

test: build
	scripts/test

bench: build
	scripts/bench
