# Reference maxima of single curves with natural mortality,
#   P = c + (1 - c) F(a + b x),   the control entering with P = c,
# by the probit, the logit and the complementary log-log. This likelihood is
# not concave and can have several local maxima: the curve's deaths at the
# low concentrations explained by the line, or by a larger c under a steeper
# line. Each maximum here is the best of many starts of R's optim (BFGS on a,
# b and logit(c), with the analytic gradient; curve_line of common.R),
# polished by Newton's method to the last digits and kept only when it is a
# regular maximum: the score vanishes, Newton's step has come to nothing,
# the Hessian is negative definite and well conditioned, and c lies inside
# (0, 1). Where the highest point found is no regular maximum, or lies
# below a limit of the likelihood towards an infinite slope (computed in
# closed form, step_supremum), the higher of those log-likelihoods is
# written instead: no maximum below it is the highest. A flat line is left
# out.
#
# The sets: a curve of a random triplet of comparison_maxima_reference.R
# whose own fit once stopped at a lower maximum; a constructed curve whose
# supremum lies at an infinite slope; the published curves with
# an untreated control that has deaths (data_sets.R); then seeded random
# curves (random_curve of common.R), half with natural mortality in
# 0.02..0.3 and half in 0.1..0.5, where the low concentrations' deaths are
# more often as well explained by c as by the line.
# Writes tests/fixtures/natural_mortality_maxima_reference.txt; run from the
# repository root: Rscript scripts/reference/natural_mortality_maxima_reference.R
# Other sets: CL50_SEED (2024), CL50_CURVES (150) and CL50_FIXTURE (the file
# to write) choose another seed, count and file.

here <- dirname(sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE)))
source(file.path(here, "common.R"))
source(file.path(here, "data_sets.R"))

links <- c("probit", "logit", "cloglog")

# Starts besides curve_line's random ones (whose slopes all have the sign of
# the GLM's): c from the control's smoothed mortality to the largest
# treated mortality, each with the least-squares line of the mortalities
# corrected for it by Abbott's formula, and that line with the opposite
# slope; and random starts with slopes of the opposite sign to the GLM's, as
# curve_line draws them otherwise.
more_starts <- function(cv, link, count) {
  x <- log10(cv$conc)
  c_low <- (cv$control[2] + 0.5) / (cv$control[1] + 1)
  c_high <- max(c_low, max(cv$k / cv$n))
  starts <- list()
  for (c in seq(c_low, c_high, length.out = 8)[-8]) {
    p <- pmin(pmax((cv$k / cv$n - c) / (1 - c), 0.5 / (cv$n + 1)), 1 - 0.5 / (cv$n + 1))
    line <- unname(coef(lm(quantile_of(p, link) ~ x)))
    starts[[length(starts) + 1]] <- c(line, c)
    starts[[length(starts) + 1]] <- c(line[1] + 2 * line[2] * mean(x), -line[2], c)
  }
  z50 <- quantile_of(0.5, link)
  glm_line <- line_fit(x, cv$n, cv$k, link)$theta
  span <- diff(range(x))
  for (i in seq_len(count)) {
    b <- -glm_line[2] * exp(runif(1, log(0.1), log(10)))
    l <- runif(1, min(x) - span / 2, max(x) + span / 2)
    starts[[length(starts) + 1]] <- c(z50 - b * l, b, runif(1, 0.005, 0.7))
  }
  starts
}

# The highest limits of the log-likelihood as the slope runs to +inf or
# -inf, in closed form: the line becomes a step at some concentration, the
# groups before it at P = c (pooled with the control, c their mortality),
# the groups at it at their own mortality (or c, when that is lower), the
# groups after it at P = 1 (all dead, or the limit is -inf). Every value is
# a limit of the likelihood along a path of finite parameters, so that no
# maximum below the highest of them is the highest.
step_supremum <- function(cv) {
  x <- log10(cv$conc); xs <- sort(unique(x))
  binom <- function(k, n, p) ifelse(k > 0, k * log(p), 0) + ifelse(k < n, (n - k) * log1p(-p), 0)
  best <- -Inf
  for (order in list(xs, rev(xs))) {
    for (t in seq_along(order)) {
      before <- x %in% order[seq_len(t - 1)]; at <- x == order[t]
      after <- !(before | at)
      if (any(cv$k[after] < cv$n[after])) next
      K <- cv$control[2] + sum(cv$k[before]); N <- cv$control[1] + sum(cv$n[before])
      c <- K / N
      kt <- sum(cv$k[at]); nt <- sum(cv$n[at])
      value <- binom(K, N, c) + binom(kt, nt, max(c, kt / nt))
      best <- max(best, value)
    }
  }
  # with the binomial coefficients, as the model's log-likelihood
  best + sum(lchoose(c(cv$control[1], cv$n), c(cv$control[2], cv$k)))
}

# Per model: its regular maximum, or, where the highest point the starts
# reached is no regular maximum (a supremum towards an infinite slope, say),
# that point's log-likelihood. A regular maximum whose line is flat (no
# effect of the concentration, no log CL50) is left out. A set is written
# when one of its models has a regular maximum, or with `either`, when one
# has either.
emit_set <- function(s, count, either = FALSE) {
  span <- diff(range(log10(s$curve$conc)))
  results <- lapply(links, function(link)
    tryCatch(curve_line(s, link, count, more_starts(s$curve, link, count %/% 3)),
             error = function(e) list(regular = FALSE)))
  # No regular maximum below a limit towards an infinite slope is the highest.
  step <- step_supremum(s$curve)
  for (i in seq_along(results)) {
    r <- results[[i]]
    if (is.finite(step) && !is.null(r$loglik) && step > r$loglik + 1e-9 * abs(r$loglik))
      results[[i]] <- list(regular = FALSE, loglik = step)
  }
  kind <- sapply(results, function(r) {
    if (is.null(r$loglik) || !is.finite(r$loglik)) return("none")
    if (!isTRUE(r$regular)) return("beyond")
    if (abs(r$theta[2]) * span < 1e-6) "none" else "maximum"
  })
  if (!any(kind %in% (if (either) c("maximum", "beyond") else "maximum"))) return(FALSE)
  emit("")
  emit("set ", s$name)
  emit("source ", s$source)
  emit_curve_points(s$curve)
  for (i in which(kind != "none")) {
    r <- results[[i]]
    if (kind[i] == "maximum") {
      emit("maximum ", links[i], " ", paste(f17(c(r$loglik, r$theta, r$log_lc50)), collapse = " "))
    } else {
      emit("beyond ", links[i], " ", f17(r$loglik))
    }
  }
  emit("end")
  TRUE
}

# --- the curve that stopped at a lower maximum: the first of a random
# triplet of comparison_maxima_reference.R, with its control of 6 dead in
# 36; from the control's mortality its probit fit reaches -17.7625 (slope
# 1.22, c 0.19), its maximum is -16.7530 (slope 5.81, c 0.35) --------------
lower_maximum <- list(
  name = "lower_maximum_example",
  source = "the first curve of a seeded random triplet of comparison_maxima_reference.R",
  curve = curve(c(142.53541089516023, 330.81968517069492, 767.82087629393357,
                  1782.0853005424708, 4136.1574248129664), rep(41, 5), c(12, 18, 19, 17, 36),
                control = c(36, 6)))

# --- a curve whose probit and logit likelihoods are highest towards an
# infinite slope: the deaths at the lowest concentration natural, all
# animals dead from the third on, the second group on the step; the
# probit's regular maximum (-5.4285, slope 3.53) lies below that supremum
# (-5.2409), the cloglog's above it --------------------------------------------
infinite_slope <- list(
  name = "supremum_at_an_infinite_slope",
  source = "constructed: 9 and 13 of 19 dead, then 19 of 19 three times; a control of 1 dead in 6",
  curve = curve(c(17.409617936504844, 40.108162701083444, 92.400920061749332,
                  212.87262874365382, 490.41455472467857), rep(19, 5), c(9, 13, 19, 19, 19),
                control = c(6, 1)))

published <- Filter(function(s) !is.null(s$curve$control) && s$curve$control[2] > 0,
                    c(selenium, list(sas_natural_response)))

curves <- as.integer(Sys.getenv("CL50_CURVES", "150"))
seed <- as.integer(Sys.getenv("CL50_SEED", "2024"))
starts <- 150

open_fixture(Sys.getenv("CL50_FIXTURE", "tests/fixtures/natural_mortality_maxima_reference.txt"),
  "Maxima of single curves with natural mortality.",
  "scripts/reference/natural_mortality_maxima_reference.R", c(
  "set NAME / source TEXT / point CONC TOTAL KILLED ... / control TOTAL KILLED / per",
  "model whose highest point found is a regular maximum: maximum probit|logit|cloglog",
  "LOGLIK A B C LOGLC50 (log-likelihood with the binomial coefficients, the",
  "control's included; line z = a + b log10 conc; log10 CL50 = (F^-1(1/2) - a) / b);",
  "per model whose highest point found is no regular maximum: beyond",
  "probit|logit|cloglog LOGLIK (the log-likelihood there) / end. Each is the best of",
  "many optim starts, polished (see the script); random curves: seed",
  sprintf("%d, %d curves with a control that has deaths and a regular maximum.", seed, curves)))
set.seed(seed, kind = "Mersenne-Twister", normal.kind = "Inversion", sample.kind = "Rejection")
stopifnot(emit_set(lower_maximum, 300))
stopifnot(emit_set(infinite_slope, 300, either = TRUE))
for (s in published) stopifnot(emit_set(s, starts))
kept <- 0; drawn <- 0
while (kept < curves) {
  drawn <- drawn + 1
  mortality <- if (drawn %% 2 == 1) c(0.02, 0.3) else c(0.1, 0.5)
  s <- random_curve(sprintf("curve_%03d", kept + 1), mortality)
  if (s$curve$control[2] == 0) next
  s$source <- sprintf("seeded random curve (draw %d, natural mortality in %g..%g)", drawn,
                      mortality[1], mortality[2])
  if (emit_set(s, starts)) kept <- kept + 1
}
close_fixture()
cat(kept, "curves kept of", drawn, "drawn\n")
