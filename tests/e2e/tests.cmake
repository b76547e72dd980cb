# End-to-end tests under Xvfb (label e2e).
