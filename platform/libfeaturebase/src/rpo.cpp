// Repositioning services of the feature core.
