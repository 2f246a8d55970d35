# Helpers shared by the reference scripts of this folder: the published data
# sets, exact maximum-likelihood fits of the probit, logit and complementary
# log-log lines (with and without natural mortality), the highest maximum of
# a model with natural mortalities by many starts of optim, Fieller's limits,
# and the fixture writer.
#
# Numbers are written with 17 significant digits, which gives back the same
# double when read; every fit is made on the values as written, so that the
# tests start from exactly the numbers R used.

options(warn = 1)

f17 <- function(x) {
  ifelse(is.na(x), "nan", ifelse(is.infinite(x), ifelse(x > 0, "inf", "-inf"),
                                 sprintf("%.17g", x)))
}
as_written <- function(x) as.numeric(sprintf("%.17g", x))

out <- NULL
emit <- function(...) cat(paste0(...), "\n", sep = "", file = out)
emit_values <- function(key, ...) emit(key, " ", paste(f17(c(...)), collapse = " "))

open_fixture <- function(path, title, script, notes) {
  out <<- file(path, open = "w")
  emit("# ", title)
  emit("# Made by ", script, " with ", R.version.string, "; do not edit by hand.")
  for (line in notes) emit("# ", line)
}
close_fixture <- function() { close(out); out <<- NULL }

# A curve: concentrations, animals, deaths, and an optional control
# (animals, deaths) given apart from the points.
curve <- function(conc, n, k, control = NULL) {
  stopifnot(length(conc) == length(n), length(n) == length(k), all(k <= n))
  list(conc = as_written(conc), n = n, k = k, control = control)
}

emit_curve_points <- function(cv) {
  for (i in seq_along(cv$conc)) emit("point ", f17(cv$conc[i]), " ", cv$n[i], " ", cv$k[i])
  if (!is.null(cv$control)) emit("control ", cv$control[1], " ", cv$control[2])
}

# --- tolerance distributions. The ratios f/F and f/(1 - F) are direct
# quotients while both terms are ordinary doubles; farther out, where the
# tails underflow, the normal ratio comes from the asymptotic series of the
# inverse Mills ratio, t (1 + u - 2u^2 + 10u^3 - 74u^4 + 706u^5 - 8162u^6 +
# 110410u^7), u = 1/t^2, exact to about 1e-18 beyond t = 37 ---------------
inverse_mills <- function(t) {
  u <- 1 / t^2
  t * (1 + u * (1 + u * (-2 + u * (10 + u * (-74 + u * (706 + u * (-8162 + u * 110410)))))))
}
tolerance <- function(eta, link) {
  if (link == "probit") {
    F <- pnorm(eta); Q <- pnorm(eta, lower.tail = FALSE); f <- dnorm(eta)
    logF <- pnorm(eta, log.p = TRUE)
    logQ <- pnorm(eta, lower.tail = FALSE, log.p = TRUE)
    lam1 <- ifelse(eta < -37, inverse_mills(-eta), f / F)
    lam2 <- ifelse(eta > 37, inverse_mills(eta), f / Q)
    s <- -eta
  } else if (link == "logit") {
    F <- plogis(eta); Q <- plogis(eta, lower.tail = FALSE); f <- dlogis(eta)
    logF <- plogis(eta, log.p = TRUE)
    logQ <- plogis(eta, lower.tail = FALSE, log.p = TRUE)
    lam1 <- Q; lam2 <- F
    s <- 1 - 2 * F
  } else {
    # The complementary log-log: F(eta) = 1 - exp(-w), w = e^eta, the
    # exponential distribution at w (pexp, dexp); f = w dexp(w). Where w
    # underflows, log F = eta - w/2 + ... is eta itself.
    w <- exp(eta)
    F <- pexp(w); Q <- pexp(w, lower.tail = FALSE); f <- exp(dexp(w, log = TRUE) + eta)
    logF <- ifelse(w < 1e-300, eta, pexp(w, log.p = TRUE))
    logQ <- pexp(w, lower.tail = FALSE, log.p = TRUE)
    lam1 <- ifelse(w < 1e-300, 1, ifelse(w < 1, w / expm1(w), f / F)); lam2 <- w
    s <- 1 - w
  }
  list(F = F, Q = Q, f = f, logF = logF, logQ = logQ, lam1 = lam1, lam2 = lam2, s = s)
}
quantile_of <- function(p, link) {
  switch(link, probit = qnorm(p), logit = qlogis(p), cloglog = log(qexp(p)))
}

# Whether a maximum-likelihood line exists: deaths and survivors must
# overlap on the concentration axis (Albert and Anderson's condition for
# grouped data); a flat fitted line (no mortality change) is told apart after
# the fit.
separated <- function(x, n, k) {
  s <- x[k > 0]; f <- x[k < n]
  length(s) == 0 || length(f) == 0 || max(f) <= min(s) || max(s) <= min(f)
}

# Newton's method from theta on derivs(theta) = list(g = gradient, H = Hessian,
# ...) until a step is below the last digits; the gradient must then vanish
# (to 1e-7 per animal of `animals`). The maximum, and derivs at it.
newton_polish <- function(theta, derivs, animals) {
  for (i in 1:100) {
    d <- derivs(theta)
    step <- -solve(d$H, d$g)
    theta <- theta + step
    if (max(abs(step) / pmax(abs(theta), 1)) < 1e-16) break
  }
  d <- derivs(theta)
  stopifnot(max(abs(d$g)) < 1e-7 * animals)
  list(theta = theta, at = d)
}

# --- binomial GLM on a design matrix X (columns: the lines' intercepts and
# slopes): glm's estimate polished by Newton's method on the exact
# log-likelihood (glm stops on a relative change of the deviance, and its
# probit link clamps the linear predictor at about +-8.1, which moves groups
# that lie farther out) ------------------------------------------------------
glm_fit <- function(X, n, k, link) {
  fit <- suppressWarnings(glm(cbind(k, n - k) ~ 0 + X, family = binomial(link = link),
                              control = glm.control(epsilon = 1e-13, maxit = 200)))
  theta <- unname(coef(fit))
  score_hess <- function(theta) {
    t <- tolerance(drop(X %*% theta), link)
    u <- k * t$lam1 - (n - k) * t$lam2
    w <- k * (t$s * t$lam1 - t$lam1^2) - (n - k) * (t$s * t$lam2 + t$lam2^2)
    list(g = drop(crossprod(X, u)), H = crossprod(X, w * X), t = t)
  }
  polished <- newton_polish(theta, score_hess, sum(n))
  theta <- polished$theta
  sh <- polished$at
  # glm and the polished maximum must be the same point.
  stopifnot(max(abs(theta - coef(fit)) / pmax(abs(theta), 1)) < 1e-6)
  t <- sh$t
  info <- crossprod(X, (n * t$lam1 * t$lam2) * X)
  V <- solve(info)
  V <- (V + t(V)) / 2
  # vcov(glm) is the same inverse of the expected information.
  stopifnot(max(abs(V - vcov(fit)) / max(abs(V))) < 1e-5)
  loglik <- sum(lchoose(n, k) + ifelse(k > 0, k * t$logF, 0) +
                ifelse(k < n, (n - k) * t$logQ, 0))
  stopifnot(abs(loglik - as.numeric(logLik(fit))) < 1e-6 * (1 + abs(loglik)))
  list(theta = theta, V = V, loglik = loglik, P = t$F, Q = t$Q, glm = fit)
}
line_fit <- function(x, n, k, link) glm_fit(cbind(1, x), n, k, link)

# --- three-parameter fit with natural mortality c: P = c + (1 - c) F(a + b x),
# the control entering with P = c. The likelihood and its textbook
# derivatives in th = (a, b, c), the control first among the groups:
mortality_model <- function(x, n, k, n0, k0, link) {
  p_of <- function(th) { t <- tolerance(th[1] + th[2] * x, link)
                         c(th[3], th[3] + (1 - th[3]) * t$F) }
  q_of <- function(th) { t <- tolerance(th[1] + th[2] * x, link)
                         c(1 - th[3], (1 - th[3]) * t$Q) }
  nn <- c(n0, n); kk <- c(k0, k)
  loglik <- function(th) {
    P <- p_of(th); Q <- q_of(th)
    sum(lchoose(nn, kk) + ifelse(kk > 0, kk * log(P), 0) + ifelse(kk < nn, (nn - kk) * log(Q), 0))
  }
  derivs <- function(th) {
    t <- tolerance(th[1] + th[2] * x, link); cc <- th[3]
    P <- p_of(th); Q <- q_of(th)
    # dP/d(a, b, c) for the control and the groups.
    D <- rbind(c(0, 0, 1), cbind((1 - cc) * t$f, (1 - cc) * t$f * x, 1 - t$F))
    r1 <- kk / P - (nn - kk) / Q
    r2 <- -(kk / P^2 + (nn - kk) / Q^2)
    g <- drop(crossprod(D, r1))
    H <- crossprod(D, r2 * D)
    # Second derivatives of P: (1 - c) f' in (a, b), -f between (a, b) and c.
    fp <- (1 - cc) * t$s * t$f
    for (i in seq_along(x)) {
      X2 <- matrix(c(1, x[i], 0, x[i], x[i]^2, 0, 0, 0, 0), 3) * fp[i]
      X2[3, 1:2] <- X2[1:2, 3] <- -t$f[i] * c(1, x[i])
      H <- H + r1[i + 1] * X2
    }
    info <- crossprod(D, (nn / (P * Q)) * D)
    list(g = g, H = H, info = info)
  }
  list(p_of = p_of, q_of = q_of, nn = nn, kk = kk, loglik = loglik, derivs = derivs)
}

# nlminb finds the maximum from the likelihood alone; Newton's method on the
# derivatives polishes it.
mortality_fit <- function(x, n, k, n0, k0, link) {
  m <- mortality_model(x, n, k, n0, k0, link)
  p_of <- m$p_of; q_of <- m$q_of; nn <- m$nn; kk <- m$kk; loglik <- m$loglik
  derivs <- m$derivs
  start_line <- line_fit(x, n, k, link)$theta
  nll <- function(v) -loglik(c(v[1], v[2], plogis(v[3])))
  o <- nlminb(c(start_line, qlogis(max(k0, 0.5) / n0)), nll,
              control = list(rel.tol = 1e-15, x.tol = 1e-15, eval.max = 5000, iter.max = 5000))
  theta <- c(o$par[1], o$par[2], plogis(o$par[3]))
  polished <- newton_polish(theta, derivs, sum(nn))
  theta <- polished$theta
  d <- polished$at
  stopifnot(max(abs(theta - c(o$par[1:2], plogis(o$par[3]))) / pmax(abs(theta), 1)) < 1e-5)
  # The analytic Hessian against the likelihood's numerical one.
  Hn <- optimHess(theta, loglik, control = list(ndeps = c(1e-5, 1e-5, 1e-6)))
  stopifnot(max(abs(Hn - d$H)) < 1e-3 * max(abs(d$H)))
  P <- p_of(theta); Q <- q_of(theta)
  V <- solve(d$info)
  list(theta = theta, V = (V + t(V)) / 2, loglik = loglik(theta), P = P, Q = Q,
       nn = nn, kk = kk)
}

pearson <- function(n, k, P, Q) {
  sum(ifelse(k == 0, n * P / Q, ifelse(k == n, n * Q / P, (k - n * P)^2 / (n * P * Q))))
}

# The deviance, 2 sum [k log(k / nP) + (n - k) log((n - k) / nQ)] with 0 log 0 = 0.
deviance_of <- function(n, k, P, Q) {
  2 * sum(ifelse(k > 0, k * log(k / (n * P)), 0) +
          ifelse(k < n, (n - k) * log((n - k) / (n * Q)), 0))
}

# --- joint fits of several curves with natural mortality ----------------------
# Lines on the design matrix X (rows: the groups of every curve, curve_of
# naming each row's curve) with the natural mortality c_j of each curve j of
# with_c, parameters (line parameters, then the c_j in the order of with_c).
# The rows are the groups, then one control row per curve of with_c. The
# probabilities, the log-likelihood, dP/dtheta, the score and the Hessian
# from the textbook derivatives: the second derivatives of P are
# (1 - c) f'(eta) x x' in the line parameters, -f(eta) x between them and the
# curve's c, 0 in c.
joint_mortality_model <- function(X, n, k, curve_of, curves, with_c, link) {
  p <- ncol(X); mc <- length(with_c); rows <- seq_along(n)
  n0 <- sapply(with_c, function(j) curves[[j]]$curve$control[1])
  k0 <- sapply(with_c, function(j) curves[[j]]$curve$control[2])
  nn <- c(n, n0); kk <- c(k, k0)
  ci <- match(curve_of, with_c)
  probs <- function(th) {
    t <- tolerance(drop(X %*% th[1:p]), link)
    cs <- th[p + seq_len(mc)]
    cc <- if (mc == 0) rep(0, length(n)) else ifelse(is.na(ci), 0, cs[ifelse(is.na(ci), 1, ci)])
    list(P = c(cc + (1 - cc) * t$F, cs), Q = c((1 - cc) * t$Q, 1 - cs), t = t, cc = cc)
  }
  loglik <- function(th) {
    pr <- probs(th)
    sum(lchoose(nn, kk) + ifelse(kk > 0, kk * log(pr$P), 0) +
        ifelse(kk < nn, (nn - kk) * log(pr$Q), 0))
  }
  slopes <- function(pr) {
    D <- matrix(0, length(nn), p + mc)
    D[rows, 1:p] <- ((1 - pr$cc) * pr$t$f) * X
    for (i in seq_len(mc)) {
      D[rows[which(ci == i)], p + i] <- pr$t$Q[which(ci == i)]
      D[length(n) + i, p + i] <- 1
    }
    D
  }
  score <- function(th) {
    pr <- probs(th)
    drop(crossprod(slopes(pr), kk / pr$P - (nn - kk) / pr$Q))
  }
  hessian <- function(th) {
    pr <- probs(th); D <- slopes(pr)
    r1 <- kk / pr$P - (nn - kk) / pr$Q
    r2 <- -(kk / pr$P^2 + (nn - kk) / pr$Q^2)
    H <- crossprod(D, r2 * D)
    r1g <- r1[rows]
    H[1:p, 1:p] <- H[1:p, 1:p] + crossprod(X, (r1g * (1 - pr$cc) * pr$t$s * pr$t$f) * X)
    for (i in seq_len(mc)) {
      own <- which(ci == i)
      cross <- -drop(crossprod(X[own, , drop = FALSE], r1g[own] * pr$t$f[own]))
      H[1:p, p + i] <- H[1:p, p + i] + cross
      H[p + i, 1:p] <- H[p + i, 1:p] + cross
    }
    H
  }
  list(p = p, mc = mc, nn = nn, kk = kk, n0 = n0, k0 = k0, probs = probs, loglik = loglik,
       slopes = slopes, score = score, hessian = hessian, animals = sum(nn))
}

# --- the highest maximum of a model with natural mortalities, by many starts
# of optim --------------------------------------------------------------------
# One model of the comparison, or one curve alone (joint_mortality_model
# above), with what keeps a search inside: every c_j in (0, 1), no
# probability of 0 or 1 against the data.
joint_model <- function(X, curves, with_c, link) {
  n <- unlist(lapply(curves, function(s) s$curve$n))
  k <- unlist(lapply(curves, function(s) s$curve$k))
  curve_of <- rep(seq_along(curves), sapply(curves, function(s) length(s$curve$n)))
  model <- joint_mortality_model(X, n, k, curve_of, curves, with_c, link)
  model$inside <- function(th) {
    cs <- th[model$p + seq_len(model$mc)]
    if (model$mc > 0 && any(cs <= 0 | cs >= 1)) return(FALSE)
    pr <- model$probs(th)
    all(is.finite(pr$P)) && all(pr$P > 0 | model$kk == 0) && all(pr$Q > 0 | model$kk == model$nn)
  }
  model
}

# optim on u = (line parameters, logit c), from the natural parameters th.
to_u <- function(model, th) c(th[1:model$p], qlogis(th[model$p + seq_len(model$mc)]))
to_th <- function(model, u) c(u[1:model$p], plogis(u[model$p + seq_len(model$mc)]))

climb <- function(model, th) {
  nll <- function(u) {
    th <- to_th(model, u)
    if (!model$inside(th)) return(1e300)
    -model$loglik(th)
  }
  ngr <- function(u) {
    th <- to_th(model, u)
    g <- model$score(th)
    cs <- th[model$p + seq_len(model$mc)]
    g[model$p + seq_len(model$mc)] <- g[model$p + seq_len(model$mc)] * cs * (1 - cs)
    -g
  }
  o <- tryCatch(optim(to_u(model, th), nll, ngr, method = "BFGS",
                      control = list(maxit = 2000, reltol = 1e-15)),
                error = function(e) NULL)
  if (is.null(o) || !is.finite(o$value) || o$value >= 1e300) return(NULL)
  list(theta = to_th(model, o$par), loglik = -o$value)
}

# Newton's method with the step halved until it stays inside and does not
# lose likelihood; the maximum and whether it is regular.
polish <- function(model, th) {
  for (i in 1:200) {
    H <- model$hessian(th); g <- model$score(th)
    step <- tryCatch(-solve(H, g), error = function(e) NULL)
    if (is.null(step) || any(!is.finite(step))) break
    l0 <- model$loglik(th); t <- 1
    while (t > 1e-12 && (!model$inside(th + t * step) || model$loglik(th + t * step) < l0 - 1e-12))
      t <- t / 2
    if (t <= 1e-12) break
    th <- th + t * step
    if (max(abs(t * step) / pmax(abs(th), 1)) < 1e-15) break
  }
  H <- model$hessian(th); g <- model$score(th)
  cs <- th[model$p + seq_len(model$mc)]
  # A maximum is where Newton's step has come to nothing: on a ridge that
  # rises towards an infinite slope it stays large.
  last <- tryCatch(-solve(H, g), error = function(e) rep(Inf, length(th)))
  # The observed information scaled to a unit diagonal: its smallest
  # eigenvalue above 1e-8 of its largest, so that the maximum is determined
  # in every direction (near a separation with natural mortality the
  # likelihood can stay flat to ten digits along a ridge).
  regular <- all(is.finite(H)) && all(diag(H) < 0) && max(abs(g)) < 1e-6 * model$animals &&
    all(is.finite(last)) && max(abs(last) / pmax(abs(th), 1)) < 1e-6 &&
    all(cs > 1e-9 & cs < 1 - 1e-9)
  if (regular) {
    d <- sqrt(-diag(H))
    ev <- eigen(-H / outer(d, d), symmetric = TRUE, only.values = TRUE)$values
    regular <- min(ev) > 1e-8 * max(ev)
  }
  # The analytic Hessian against the likelihood's numerical one.
  if (regular) {
    Hn <- optimHess(th, model$loglik, control = list(ndeps = rep(1e-6, length(th))))
    regular <- max(abs(Hn - H)) < 1e-3 * max(abs(H))
  }
  list(theta = th, loglik = model$loglik(th), regular = regular)
}

# The best maximum from the given starts (natural parameters).
best_maximum <- function(model, starts) {
  best <- NULL
  for (th in starts) {
    if (!model$inside(th)) next
    o <- climb(model, th)
    if (!is.null(o) && (is.null(best) || o$loglik > best$loglik)) best <- o
  }
  if (is.null(best)) return(list(regular = FALSE))
  polish(model, best$theta)
}

# A curve alone, with its own natural mortality when its control has deaths:
# the best of optim from the GLM's line with the control's mortality, from
# `count` random starts (the slope from a tenth to ten times the GLM's, log
# LC50 moved by up to the span of the concentrations, c in 0.005..0.7) and
# from `more` starts (a, b, c), polished.
curve_line <- function(s, link, count, more = list()) {
  cv <- s$curve
  x <- log10(cv$conc)
  has_c <- !is.null(cv$control) && cv$control[2] > 0
  glm_line <- line_fit(x, cv$n, cv$k, link)
  if (!has_c) {
    return(list(regular = TRUE, theta = glm_line$theta, loglik = glm_line$loglik,
                slope = glm_line$theta[2], log_lc50 = (quantile_of(0.5, link) - glm_line$theta[1]) /
                  glm_line$theta[2], c = numeric(0)))
  }
  model <- joint_model(cbind(1, x), list(s), 1, link)
  z50 <- quantile_of(0.5, link)
  c0 <- (cv$control[2] + 0.5) / (cv$control[1] + 1)
  starts <- list(c(glm_line$theta, c0))
  span <- diff(range(x))
  for (i in seq_len(count)) {
    b <- glm_line$theta[2] * exp(runif(1, log(0.1), log(10)))
    l <- (z50 - glm_line$theta[1]) / glm_line$theta[2] + runif(1, -span, span)
    starts[[length(starts) + 1]] <- c(z50 - b * l, b, runif(1, 0.005, 0.7))
  }
  m <- best_maximum(model, c(starts, more))
  m$slope <- m$theta[2]; m$log_lc50 <- (z50 - m$theta[1]) / m$theta[2]; m$c <- m$theta[3]
  m
}

# A seeded random curve with its control, for the scripts' random sets (R's
# default generators: Mersenne-Twister, Inversion, Rejection): 4 to 8
# concentrations spaced by 0.15..0.5 in log10 from a lowest log10
# concentration in -1..3; a probit tolerance distribution with its mean
# anywhere over the tested range and sigma in 0.08..0.8; every group the same
# size, 10..50 animals; a natural mortality uniform in `mortality`; a control
# of 10..50 animals whose deaths, like the groups', are drawn from the
# binomial distribution (a control without deaths gives the curve no natural
# mortality).
random_curve <- function(name, mortality = c(0.02, 0.3)) {
  m <- sample(4:8, 1)
  spacing <- runif(1, 0.15, 0.5)
  x <- runif(1, -1, 3) + spacing * (0:(m - 1))
  conc <- as_written(10^x)
  mu <- runif(1, min(x), max(x))
  sigma <- runif(1, 0.08, 0.8)
  c0 <- runif(1, mortality[1], mortality[2])
  n <- rep(sample(10:50, 1), m)
  n0 <- sample(10:50, 1)
  p <- c0 + (1 - c0) * pnorm((log10(conc) - mu) / sigma)
  list(name = name, curve = curve(conc, n, rbinom(m, n, p), control = c(n0, rbinom(1, n0, c0))))
}

# Fieller's limits of theta = N / D by the roots of
#   (N - theta D)^2 = q^2 (vNN - 2 theta vND + theta^2 vDD);
# NULL when g = q^2 vDD / D^2 >= 1 (no finite limits).
fieller <- function(N, D, vNN, vND, vDD, q) {
  a <- D^2 - q^2 * vDD
  if (a <= 0) return(NULL)
  b <- -2 * (N * D - q^2 * vND)
  c <- N^2 - q^2 * vNN
  disc <- b^2 - 4 * a * c
  r <- (-b + c(-1, 1) * sqrt(disc)) / (2 * a)
  sort(r)
}
