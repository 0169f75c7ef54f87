.PHONY: run test bench package fuzz build setup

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

package: build
	scripts/package

fuzz: setup
	scripts/fuzz
