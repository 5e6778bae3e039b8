#!/usr/bin/env bash
echo bare
