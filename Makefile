.PHONY: run test bench soak package fuzz build setup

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

soak: build
	scripts/soak

package: build
	scripts/package

fuzz: setup
	scripts/fuzz
