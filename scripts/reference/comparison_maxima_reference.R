# Reference maxima of the comparison of curves when the curves have their
# own natural mortality: the log-likelihood of the separate lines (each
# curve alone), of the parallel lines (one common slope) and of one common
# line, every curve with deaths in its control having its own c_j,
#   P = c_j + (1 - c_j) F(line),   the control entering with P = c_j.
# These likelihoods are not concave in the parameters and can have several
# local maxima; each maximum here is the best of many starts of R's optim
# (BFGS on the line parameters and logit(c_j), with the analytic gradient),
# polished by Newton's method to the last digits and kept only when it is a
# regular maximum: the score vanishes, Newton's step has come to nothing,
# the Hessian is negative definite and well conditioned, and every c_j lies
# inside (0, 1).
#
# The sets: curves 1, 3 and 6 of examples/EXEMPLES.TOX ("Essai", "Essai 2"
# and Bliss's carbon disulphide beetles, see examples/README.md) with a
# control of 2 dead in 20 each, by the probit and the logit; then seeded
# random triplets of curves, each curve with its own control (the generator
# is described below).
# Writes tests/fixtures/comparison_maxima_reference.txt; run from the
# repository root: Rscript scripts/reference/comparison_maxima_reference.R
# Other sets: CL50_SEED (2023), CL50_TRIPLETS (150) and CL50_FIXTURE (the
# file to write) choose another seed, count and file.

here <- dirname(sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE)))
source(file.path(here, "common.R"))
source(file.path(here, "data_sets.R"))

# The starts of one model: `starts` random ones around the curves' own
# lines (a common slope from a tenth to ten times theirs, log LC50 moved by
# up to the span of the concentrations, natural mortalities anywhere in
# 0.005..0.7), built by `line_start(slopes, logs)` into the line parameters.
random_starts <- function(model, curves, with_c, lines, line_start, link, count) {
  z50 <- quantile_of(0.5, link)
  slopes <- sapply(lines, function(l) l$slope)
  logs <- sapply(lines, function(l) l$log_lc50)
  span <- max(sapply(curves, function(s) diff(range(log10(s$curve$conc)))))
  own_c <- sapply(with_c, function(j) lines[[j]]$c)
  starts <- list(c(line_start(rep(mean(slopes), length(slopes)), logs), own_c))
  for (b in slopes) starts[[length(starts) + 1]] <- c(line_start(rep(b, length(slopes)), logs), own_c)
  for (i in seq_len(count)) {
    b <- sample(slopes, 1) * exp(runif(1, log(0.1), log(10)))
    l <- logs + runif(length(logs), -span, span)
    starts[[length(starts) + 1]] <- c(line_start(rep(b, length(slopes)), l),
                                      runif(length(with_c), 0.005, 0.7))
  }
  starts
}

# The three maxima of a set of curves.
compare_maxima <- function(curves, link, count) {
  m <- length(curves)
  x <- unlist(lapply(curves, function(s) log10(s$curve$conc)))
  j <- factor(rep(seq_len(m), sapply(curves, function(s) length(s$curve$n))))
  with_c <- which(sapply(curves, function(s) !is.null(s$curve$control) && s$curve$control[2] > 0))
  z50 <- quantile_of(0.5, link)
  lines <- lapply(curves, curve_line, link = link, count = count)
  if (!all(sapply(lines, function(l) l$regular))) return(NULL)
  Xpar <- model.matrix(~ 0 + j + x)
  Xcom <- model.matrix(~ x)
  par_model <- joint_model(Xpar, curves, with_c, link)
  com_model <- joint_model(Xcom, curves, with_c, link)
  par_start <- function(b, l) c(z50 - b * l, b[1])
  com_start <- function(b, l) c(z50 - b[1] * mean(l), b[1])
  par <- best_maximum(par_model, random_starts(par_model, curves, with_c, lines, par_start, link, count))
  if (!par$regular) return(NULL)
  # The common line also from every curve's own line and every line of the
  # parallel maximum.
  own_c <- sapply(with_c, function(j) lines[[j]]$c)
  line_starts <- c(lapply(lines, function(l) c(l$theta[1:2], own_c)),
                   lapply(seq_len(m), function(i) c(par$theta[i], par$theta[m + 1],
                                                     par$theta[m + 1 + seq_along(with_c)])))
  com <- best_maximum(com_model, c(random_starts(com_model, curves, with_c, lines, com_start, link,
                                                 count), line_starts))
  if (!com$regular) return(NULL)
  sep_loglik <- sum(sapply(lines, function(l) l$loglik))
  # Nested models: the maxima must come in order.
  stopifnot(sep_loglik >= par$loglik - 1e-9, par$loglik >= com$loglik - 1e-9)
  list(lines = lines, sep = sep_loglik, par = par, com = com)
}

emit_maxima <- function(r, link) {
  emit("comparison ", link)
  for (i in seq_along(r$lines))
    emit("separate ", i, " ", paste(f17(c(r$lines[[i]]$loglik, r$lines[[i]]$theta)), collapse = " "))
  emit_values("separate_loglik", r$sep)
  emit_values("parallel_loglik", r$par$loglik)
  emit_values("parallel_estimate", r$par$theta)
  emit_values("common_loglik", r$com$loglik)
  emit_values("common_estimate", r$com$theta)
  emit_values("parallelism", 2 * (r$sep - r$par$loglik))
}

emit_set <- function(name, source, curves, links, count) {
  results <- lapply(links, function(link)
    tryCatch(compare_maxima(curves, link, count), error = function(e) NULL))
  if (any(sapply(results, is.null))) return(FALSE)
  emit("")
  emit("set ", name)
  emit("source ", source)
  for (s in curves) {
    emit("curve ", s$name)
    emit_curve_points(s$curve)
  }
  for (i in seq_along(links)) emit_maxima(results[[i]], links[i])
  emit("end")
  TRUE
}

# --- the example: curves 1, 3 and 6 of examples/EXEMPLES.TOX -----------------
essai <- list(name = "essai", curve = curve(c(10, 20, 40, 80), rep(20, 4), c(1, 6, 13, 19),
                                            control = c(20, 2)))
essai2 <- list(name = "essai_2", curve = curve(c(1, 2, 4, 8, 16), rep(10, 5), c(0, 2, 5, 8, 10),
                                               control = c(20, 2)))
bliss <- list(name = "bliss_1935_cs2",
              curve = curve(c(49.057, 52.991, 56.911, 60.842, 64.759, 68.691, 72.611, 76.542),
                            c(59, 60, 62, 56, 63, 59, 62, 60), c(6, 13, 18, 28, 52, 53, 61, 60),
                            control = c(20, 2)))

# --- seeded random triplets ---------------------------------------------------
# R's default generators (Mersenne-Twister, Inversion, Rejection), seed 2023
# (CL50_SEED).
# Each curve is random_curve's of common.R (natural mortality in 0.02..0.3).
# A triplet is kept when every curve alone and all three joint fits have a
# regular maximum, until `triplets` are kept.

triplets <- as.integer(Sys.getenv("CL50_TRIPLETS", "150"))
seed <- as.integer(Sys.getenv("CL50_SEED", "2023"))
starts <- 60

open_fixture(Sys.getenv("CL50_FIXTURE", "tests/fixtures/comparison_maxima_reference.txt"),
  "Maxima of the comparison of curves with their own natural mortalities.",
  "scripts/reference/comparison_maxima_reference.R", c(
  "set NAME / source TEXT / curve LABEL, then its point CONC TOTAL KILLED lines and",
  "control TOTAL KILLED (deaths: the curve has its natural mortality c_j) / per model:",
  "comparison probit|logit / separate J LOGLIK A B [C] (curve J alone) /",
  "separate_loglik L (their sum) / parallel_loglik L / parallel_estimate A1..Am B",
  "[C...] / common_loglik L / common_estimate A B [C...] (natural mortalities in",
  "the order of the curves that have one) / parallelism CHISQ (2 (separate -",
  "parallel)) / end. Each maximum is the best of many optim starts, polished",
  "and regular (see the script); random sets: the generator of the script,",
  sprintf("seed %d, %d triplets kept.", seed, triplets)))
set.seed(seed, kind = "Mersenne-Twister", normal.kind = "Inversion", sample.kind = "Rejection")
stopifnot(emit_set("exemples_1_3_6", paste(
  "examples/EXEMPLES.TOX curves 1 (Essai), 3 (Essai 2) and 6 (Bliss 1935 CS2,",
  "see examples/README.md), each with a control of 2 dead in 20"),
  list(essai, essai2, bliss), c("probit", "logit"), 200))
kept <- 0; drawn <- 0
while (kept < triplets) {
  drawn <- drawn + 1
  curves <- lapply(1:3, function(i) random_curve(sprintf("curve_%d", i)))
  if (emit_set(sprintf("triplet_%03d", kept + 1), sprintf("seeded random triplet (draw %d)", drawn),
               curves, "probit", starts)) kept <- kept + 1
}
close_fixture()
cat(kept, "triplets kept of", drawn, "drawn\n")
