#include "reports/report_language.h"

#include <array>
#include <cstddef>

namespace cl50 {

namespace {

struct Phrase {
  Words key;
  const char* french;
  const char* english;
};

// U+00A0 before "%", ":" and ";" in French, and inside "CL50 = x".
#define NBSP "\u00A0"

constexpr Phrase Phrases[] = {
    {Words::DefaultTitle, "Rapport d'analyse des CL50", "LC50 analysis report"},
    {Words::Author, "Auteur", "Author"},
    {Words::Date, "Date", "Date"},
    {Words::Program, "Programme", "Program"},
    {Words::CommandLine, "Commande", "Command"},
    {Words::InputFiles, "Fichiers d'entrée", "Input files"},
    {Words::FileColumn, "Fichier", "File"},
    {Words::SizeColumn, "Taille (octets)", "Size (bytes)"},
    {Words::DigestColumn, "SHA-256", "SHA-256"},
    {Words::Settings, "Réglages de l'analyse", "Analysis settings"},
    {Words::Method, "Méthode", "Method"},
    {Words::MethodProbit, "probit (loi normale), limites fiducielles de Fieller",
     "probit (normal distribution), Fieller's fiducial limits"},
    {Words::MethodLogit, "logit (loi logistique), limites fiducielles de Fieller",
     "logit (logistic distribution), Fieller's fiducial limits"},
    {Words::MethodCloglog, "cloglog (loi de Weibull), limites fiducielles de Fieller",
     "cloglog (Weibull distribution), Fieller's fiducial limits"},
    {Words::MethodAverage, "moyenne des modèles probit, logit et cloglog (poids d'Akaike)",
     "average of the probit, logit and cloglog models (Akaike weights)"},
    {Words::MethodSpearmanKarber, "Spearman-Kärber tronquée", "trimmed Spearman-Kärber"},
    {Words::Level, "Niveau de confiance", "Confidence level"},
    {Words::Threshold, "Seuil d'hétérogénéité", "Heterogeneity threshold"},
    {Words::Percents, "Concentrations létales", "Lethal concentrations"},
    {Words::ControlOption, "Témoin par défaut", "Default control"},
    {Words::ControlForOthers, "{} (courbes sans témoin dans leur fichier)",
     "{} (curves without a control in their file)"},
    {Words::None, "aucun", "none"},
    {Words::Trim, "Troncature", "Trim"},
    {Words::TrimAutomatic, "automatique (la plus petite qui convient)",
     "automatic (the smallest that works)"},
    {Words::Curves, "Courbes", "Curves"},
    {Words::AllCurves, "toutes celles des fichiers", "every curve of the files"},
    {Words::Summary, "Résumé", "Summary"},
    {Words::Number, "N°", "No."},
    {Words::Curve, "Courbe", "Curve"},
    {Words::Estimate, "Estimation", "Estimate"},
    {Words::UnitColumn, "Unité", "Unit"},
    {Words::BinomialShort, "intervalle binomial", "binomial interval"},
    {Words::NoEstimateCell, "pas d'estimation", "no estimate"},
    {Words::AnimalOne, "animal", "animal"},
    {Words::AnimalMany, "animaux", "animals"},
    {Words::DeadOne, "mort", "dead"},
    {Words::DeadMany, "morts", "dead"},
    {Words::Counts, "{}, {}", "{}, {}"},
    {Words::LabelValue, "{}" NBSP ": {}", "{}: {}"},
    {Words::CurveHeading, "Courbe {}" NBSP ": {}", "Curve {}: {}"},
    {Words::Untitled, "Sans titre", "Untitled"},
    {Words::File, "Fichier", "File"},
    {Words::FileAndCurve, "{}, courbe {}", "{}, curve {}"},
    {Words::Unit, "Unité des concentrations", "Concentration unit"},
    {Words::UnitNotGiven, "non précisée", "not given"},
    {Words::Control, "Témoin", "Control"},
    {Words::ControlFromFile, "{} (celui du fichier)", "{} (the file's own)"},
    {Words::ControlFromOption, "{} (--control)", "{} (--control)"},
    {Words::Groups, "Groupes analysés", "Groups analysed"},
    {Words::Animals, "Animaux", "Animals"},
    {Words::Data, "Données", "Data"},
    {Words::Concentration, "Concentration", "Concentration"},
    {Words::ConcentrationIn, "Concentration ({})", "Concentration ({})"},
    {Words::Dead, "Morts", "Dead"},
    {Words::Observed, "Mortalité observée", "Observed mortality"},
    {Words::Fitted, "Mortalité ajustée", "Fitted mortality"},
    {Words::ChiSquare, "Khi-deux", "Chi-square"},
    {Words::LeftOut, "écarté", "left out"},
    {Words::DataNote,
     "Mortalités en proportions ; khi-deux" NBSP ": terme du groupe dans le khi-deux de Pearson.",
     "Mortalities as proportions; chi-square: the group's term of Pearson's chi-square."},
    {Words::ControlOutOfFit,
     "Le témoin, sans mort, n'entre pas dans l'ajustement" NBSP ": la mortalité naturelle est "
     "nulle.",
     "The control, without deaths, takes no part in the fit: natural mortality is zero."},
    {Words::MethodHeading, "Méthode", "Method"},
    {Words::ModelMethod,
     "Modèle {} de la mortalité en fonction du logarithme décimal de la concentration, ajusté "
     "par le maximum de vraisemblance ; covariance des estimations" NBSP ": inverse de "
     "l'information attendue (Fisher) ; limites fiducielles de Fieller à {} (Finney, 1971).",
     "The {} model of mortality against the decimal logarithm of the concentration, fitted by "
     "maximum likelihood; covariance of the estimates: the inverse of the expected (Fisher) "
     "information; Fieller's fiducial limits at {} (Finney, 1971)."},
    {Words::ProbitModel, "probit (loi normale des tolérances)",
     "probit (normal distribution of tolerances)"},
    {Words::LogitModel, "logit (loi logistique des tolérances)",
     "logit (logistic distribution of tolerances)"},
    {Words::CloglogModel, "log-log complémentaire (loi de Weibull des tolérances)",
     "complementary log-log (Weibull distribution of tolerances)"},
    {Words::HeterogeneityRule,
     "Quand la probabilité du khi-deux de Pearson est inférieure à {}, l'hétérogénéité est "
     "prise en compte" NBSP ": la covariance est multipliée par le facteur d'hétérogénéité "
     "(khi-deux / ddl) et les limites suivent la loi de Student.",
     "When the probability of Pearson's chi-square is below {}, heterogeneity is taken into "
     "account: the covariance is multiplied by the heterogeneity factor (chi-square / df) and "
     "the limits follow Student's t distribution."},
    {Words::NaturalMortalityRule,
     "La mortalité naturelle est estimée avec la droite, le témoin entrant dans la "
     "vraisemblance ; les CLx portent sur les animaux que la mortalité naturelle épargne.",
     "Natural mortality is estimated with the line, the control taking part in the likelihood; "
     "the LCx refer to the animals that natural mortality spares."},
    {Words::ControlWithoutDeaths,
     "Le témoin n'a aucun mort" NBSP ": la mortalité naturelle est nulle.",
     "The control has no deaths: natural mortality is zero."},
    {Words::AlsoWithoutModel,
     "Le modèle reposant sur moins de deux mortalités partielles, ou ne donnant pas "
     "d'estimation, l'estimation sans modèle est donnée aussi.",
     "As the model rests on fewer than two partial mortalities, or gives no estimate, the "
     "estimate without a model is given too."},
    {Words::SpearmanKarberMethod,
     "Méthode de Spearman-Kärber tronquée (Hamilton, Russo & Thurston, 1977)" NBSP ": les "
     "mortalités sont lissées pour croître avec la concentration, corrigées de la mortalité "
     "naturelle par la formule d'Abbott quand il y a un témoin, puis tronquées de la même part "
     "à chaque extrémité ; erreur type par la méthode delta, limites à {} par la loi normale.",
     "Trimmed Spearman-Kärber method (Hamilton, Russo & Thurston, 1977): the mortalities are "
     "smoothed to rise with the concentration, corrected for natural mortality by Abbott's "
     "formula when there is a control, then trimmed by the same share at each end; standard "
     "error by the delta method, limits at {} from the normal distribution."},
    {Words::BinomialMethod,
     "Intervalle binomial" NBSP ": sans mortalité partielle, la CL50 se trouve entre la plus "
     "forte concentration sans mort et la plus faible où tous les animaux meurent, avec la "
     "confiance 1 − (1/2)^n₀ − (1/2)^n₁₀₀ (n₀ et n₁₀₀ leurs animaux) ; la moyenne géométrique "
     "des deux l'estime.",
     "Binomial interval: with no partial mortality, the LC50 lies between the highest "
     "concentration without deaths and the lowest where every animal dies, with confidence "
     "1 − (1/2)^n₀ − (1/2)^n₁₀₀ (n₀ and n₁₀₀ their animals); the geometric mean of the two "
     "estimates it."},
    {Words::Results, "Résultats", "Results"},
    {Words::NoModelEstimate, "Pas d'estimation par le modèle" NBSP ": {}.",
     "No estimate from the model: {}."},
    {Words::LethalConcentrationX, "CLx", "LCx"},
    {Words::LowerLimit, "Limite inférieure", "Lower limit"},
    {Words::UpperLimit, "Limite supérieure", "Upper limit"},
    {Words::LogLethalX, "Log CLx", "Log LCx"},
    {Words::StandardError, "Erreur type", "Standard error"},
    {Words::LogLower, "Log limite inf.", "Log lower limit"},
    {Words::LogUpper, "Log limite sup.", "Log upper limit"},
    {Words::FiducialNote, "Limites fiducielles à {} (Fieller).", "Fiducial limits at {} (Fieller)."},
    {Words::LogNote, "Logarithmes décimaux ; erreur type par la méthode delta.",
     "Decimal logarithms; standard error by the delta method."},
    {Words::UndefinedLimit, "non définie", "undefined"},
    {Words::BeyondRange, "hors des nombres représentables", "beyond representable numbers"},
    {Words::Parameter, "Paramètre", "Parameter"},
    {Words::Value, "Valeur", "Value"},
    {Words::LogLc50, "Log CL50", "Log LC50"},
    {Words::Sigma, "Écart-type des tolérances (1 / pente)",
     "Standard deviation of tolerances (1 / slope)"},
    {Words::Slope, "Pente", "Slope"},
    {Words::Intercept, "Ordonnée à l'origine", "Intercept"},
    {Words::NaturalMortality, "Mortalité naturelle", "Natural mortality"},
    {Words::PearsonChiSquare, "Khi-deux de Pearson", "Pearson's chi-square"},
    {Words::Deviance, "Déviance", "Deviance"},
    {Words::TestWithDf, "{} ({} ddl, p = {})", "{} ({} df, p = {})"},
    {Words::TestWithoutDf, "{} (aucun degré de liberté" NBSP ": p non défini)",
     "{} (no degree of freedom: p undefined)"},
    {Words::HeterogeneityFactor, "Facteur d'hétérogénéité", "Heterogeneity factor"},
    {Words::HeterogeneityApplied,
     "{}" NBSP ": appliqué (p < {}) ; covariance multipliée par ce facteur",
     "{}: applied (p < {}); covariance multiplied by this factor"},
    {Words::HeterogeneityNotApplied, "{}" NBSP ": non appliqué (p ≥ {}) ; covariance telle quelle",
     "{}: not applied (p ≥ {}); covariance as it is"},
    {Words::HeterogeneityUndefined, "non défini (aucun degré de liberté), non appliqué",
     "undefined (no degree of freedom), not applied"},
    {Words::Quantile, "Quantile des limites", "Quantile of the limits"},
    {Words::QuantileNormal, "{} (loi normale)", "{} (normal distribution)"},
    {Words::QuantileStudent, "{} (loi de Student à {} ddl)", "{} (Student's t with {} df)"},
    {Words::WithoutModel, "Estimation sans modèle", "Estimate without a model"},
    {Words::TrimAutomaticValue, "{} (automatique)", "{} (automatic)"},
    {Words::TrimChosenValue, "{} (choisie)", "{} (chosen)"},
    {Words::TrimNeeded, "Troncature nécessaire", "Trim needed"},
    {Words::Smoothing, "Lissage", "Smoothing"},
    {Words::SmoothingPooled, "groupes regroupés", "groups pooled"},
    {Words::SmoothingNone, "aucun (mortalités croissantes)", "none (mortalities rising)"},
    {Words::ControlMortality, "Mortalité du témoin (lissée, correction d'Abbott)",
     "Control mortality (smoothed, Abbott's correction)"},
    {Words::SpearmanKarberNoLimits,
     "Limites non définies" NBSP ": aucune mortalité partielle dans la zone tronquée.",
     "Limits undefined: no partial mortality within the trimmed range."},
    {Words::Smoothed, "Mortalité lissée", "Smoothed mortality"},
    {Words::Corrected, "Mortalité corrigée", "Corrected mortality"},
    {Words::Trimmed, "Mortalité tronquée", "Trimmed mortality"},
    {Words::TrimmedRange, "Zone tronquée" NBSP ": log de la concentration de {} à {}.",
     "Trimmed range: log of the concentration from {} to {}."},
    {Words::HighestWithoutDeaths, "Plus forte concentration sans mort",
     "Highest concentration without deaths"},
    {Words::LowestAllDead, "Plus faible concentration à 100" NBSP "%",
     "Lowest concentration with 100% dead"},
    {Words::WithAnimals, "{} ({})", "{} ({})"},
    {Words::GeometricMean, "CL50 (moyenne géométrique)", "LC50 (geometric mean)"},
    {Words::Confidence, "Confiance", "Confidence"},
    {Words::BinomialBetween, "La CL50 est entre {} et {} avec cette confiance.",
     "The LC50 lies between {} and {} with this confidence."},
    {Words::BinomialAbove, "La CL50 dépasse {} avec cette confiance.",
     "The LC50 exceeds {} with this confidence."},
    {Words::BinomialBelow, "La CL50 est sous {} avec cette confiance.",
     "The LC50 is below {} with this confidence."},
    {Words::ControlNotInInterval, "Le témoin n'intervient pas dans l'intervalle.",
     "The control plays no part in the interval."},
    {Words::RowsLeftOutOne,
     "1 ligne du fichier écartée à la lecture (les messages de cl50 la nomment)",
     "1 row of the file left out when it was read (cl50's messages name it)"},
    {Words::RowsLeftOutMany,
     "{} lignes du fichier écartées à la lecture (les messages de cl50 les nomment)",
     "{} rows of the file left out when it was read (cl50's messages name them)"},
    {Words::PointsLeftOutOne,
     "1 point écarté de l'analyse" NBSP ": concentration non positive, ou morts hors de 0 à "
     "l'effectif",
     "1 point left out of the analysis: a concentration not above 0, or deaths outside 0 to the "
     "animals"},
    {Words::PointsLeftOutMany,
     "{} points écartés de l'analyse" NBSP ": concentration non positive, ou morts hors de 0 "
     "à l'effectif",
     "{} points left out of the analysis: a concentration not above 0, or deaths outside 0 to "
     "the animals"},
    {Words::HeterogeneityWarning,
     "Hétérogénéité appliquée" NBSP ": p = {} < {} ; covariance multipliée par {}, limites par "
     "la loi de Student à {} ddl",
     "Heterogeneity applied: p = {} < {}; covariance multiplied by {}, limits from Student's t "
     "with {} df"},
    {Words::GUndefinedWarning,
     "g = {} ≥ 1" NBSP ": pente non significative au niveau choisi, limites fiducielles non "
     "définies",
     "g = {} ≥ 1: slope not significant at the chosen level, fiducial limits undefined"},
    {Words::GCloseWarning,
     "g = {} proche de 1" NBSP ": limites fiducielles larges et asymétriques, peu fiables",
     "g = {} close to 1: fiducial limits wide and asymmetric, of little reliability"},
    {Words::FewPartialWarning,
     "Moins de deux mortalités partielles" NBSP ": limites du modèle peu fiables ; voir "
     "l'estimation sans modèle",
     "Fewer than two partial mortalities: the model's limits are of little reliability; see the "
     "estimate without a model"},
    {Words::NoEstimateWarning, "Pas d'estimation" NBSP ": {}", "No estimate: {}"},
    {Words::CurveFigureCaption,
     "Figure {} – courbe {}" NBSP ": mortalités observées, courbe ajustée du modèle {} et "
     "limites fiducielles de Fieller à {} (zone ombrée), en échelle de probits ; les mortalités "
     "de 0 et 100" NBSP "% sont portées sur les bords.",
     "Figure {} – curve {}: observed mortalities, fitted curve of the {} model and Fieller's "
     "fiducial limits at {} (shaded), on a probit scale; mortalities of 0 and 100% are drawn on "
     "the edges."},
    {Words::PointsFigureCaption,
     "Figure {} – courbe {}" NBSP ": mortalités observées, en échelle de probits ; les "
     "mortalités de 0 et 100" NBSP "% sont portées sur les bords.",
     "Figure {} – curve {}: observed mortalities on a probit scale; mortalities of 0 and 100% "
     "are drawn on the edges."},
    {Words::ComparisonFigureCaption,
     "Figure {} – les courbes comparées" NBSP ": mortalités observées, droites séparées et "
     "limites fiducielles à {} (zones ombrées), en échelle de probits.",
     "Figure {} – the curves compared: observed mortalities, separate lines and fiducial limits "
     "at {} (shaded), on a probit scale."},
    {Words::Comparison, "Comparaison des courbes", "Comparison of the curves"},
    {Words::ComparisonMethod,
     "Le modèle {} est ajusté par le maximum de vraisemblance à chaque courbe seule (droites "
     "séparées), avec une pente commune (droites parallèles) et en une seule droite (droites "
     "confondues) ; une courbe dont le témoin a des morts garde sa propre mortalité naturelle. "
     "Les tests du rapport de vraisemblance comparent ces ajustements. La puissance relative "
     "de chaque courbe par rapport à la courbe 1 vient des droites parallèles, avec les limites "
     "de Fieller (Finney, 1971) ; le rapport des CL50 vient des droites séparées, avec des "
     "limites par la méthode delta (Wheeler, Park & Bailer, 2006). Limites à {} ; "
     "hétérogénéité prise en compte quand p < {}.",
     "The {} model is fitted by maximum likelihood to each curve alone (separate lines), with "
     "one common slope (parallel lines) and as one line (coincident lines); a curve whose "
     "control has deaths keeps its own natural mortality. Likelihood-ratio tests compare these "
     "fits. The relative potency of each curve against curve 1 comes from the parallel lines, "
     "with Fieller's limits (Finney, 1971); the LC50 ratio comes from the separate lines, with "
     "limits by the delta method (Wheeler, Park & Bailer, 2006). Limits at {}; heterogeneity "
     "taken into account when p < {}."},
    {Words::ComparedCurves, "Courbes comparées", "Curves compared"},
    {Words::ComparisonImpossible, "Comparaison impossible" NBSP ": {}.",
     "Comparison impossible: {}."},
    {Words::ComparisonStopCurve, "courbe {}", "curve {}"},
    {Words::ParallelFit, "droites parallèles", "parallel lines"},
    {Words::CommonFit, "droite commune", "common line"},
    {Words::SeparateLines, "Droites séparées", "Separate lines"},
    {Words::SeparateNote,
     "Erreurs types de chaque courbe seule, avec l'hétérogénéité des droites séparées prise "
     "ensemble, comme les rapports de CL50 les prennent.",
     "Standard errors of each curve alone, with the heterogeneity of the separate lines taken "
     "together, as the LC50 ratios take them."},
    {Words::CurveFewPartial,
     "Courbe {}" NBSP ": moins de deux mortalités partielles, limites peu fiables",
     "Curve {}: fewer than two partial mortalities, limits of little reliability"},
    {Words::Tests, "Tests du rapport de vraisemblance", "Likelihood-ratio tests"},
    {Words::Hypothesis, "Hypothèse", "Hypothesis"},
    {Words::DegreesOfFreedom, "ddl", "df"},
    {Words::Parallelism, "Parallélisme (pentes égales)", "Parallelism (equal slopes)"},
    {Words::ParallelCoincident, "Droites parallèles confondues", "Parallel lines coincide"},
    {Words::Coincident, "Courbes confondues (ensemble)", "Curves coincide (overall)"},
    {Words::ParallelismRejected,
     "Parallélisme rejeté (p < {})" NBSP ": la puissance relative n'a pas de sens.",
     "Parallelism rejected (p < {}): the relative potency has no meaning."},
    {Words::ParallelismAccepted,
     "Parallélisme accepté (p ≥ {})" NBSP ": la puissance relative est valable.",
     "Parallelism accepted (p ≥ {}): the relative potency is valid."},
    {Words::ParallelLines, "Droites parallèles", "Parallel lines"},
    {Words::CommonSlope, "Pente commune", "Common slope"},
    {Words::WithError, "{} (erreur type {})", "{} (standard error {})"},
    {Words::Potency, "Puissance relative", "Relative potency"},
    {Words::PotencyColumn, "Puissance", "Potency"},
    {Words::OneInside, "1 dans les limites" NBSP "?", "1 within the limits?"},
    {Words::Yes, "oui", "yes"},
    {Words::No, "non", "no"},
    {Words::PotencyNote,
     "Puissance = CL50 de la courbe 1 / CL50 de la courbe N, sur les droites parallèles ; "
     "limites fiducielles à {} (Fieller).",
     "Potency = LC50 of curve 1 / LC50 of curve N, on the parallel lines; fiducial limits at {} "
     "(Fieller)."},
    {Words::PotencyWithoutMeaning,
     "Droites non parallèles" NBSP ": puissance relative sans signification.",
     "Lines not parallel: the relative potency has no meaning."},
    {Words::Ratio, "Rapport des CL50", "LC50 ratio"},
    {Words::RatioColumn, "Rapport", "Ratio"},
    {Words::RatioNote,
     "Rapport = CL50 de la courbe 1 / CL50 de la courbe N (plus grand que 1 quand la courbe N "
     "est plus toxique), sur les droites séparées ; limites à {} par la méthode delta, courbes "
     "indépendantes (Wheeler, Park & Bailer, 2006).",
     "Ratio = LC50 of curve 1 / LC50 of curve N (greater than 1 when curve N is more toxic), on "
     "the separate lines; limits at {} by the delta method, curves independent (Wheeler, Park & "
     "Bailer, 2006)."},
    {Words::References, "Références", "References"},
    {Words::FinneyReference,
     "Finney, D. J. (1971). Probit Analysis, 3e édition. Cambridge University Press, Cambridge.",
     "Finney, D. J. (1971). Probit Analysis, 3rd edition. Cambridge University Press, "
     "Cambridge."},
    {Words::HamiltonReference,
     "Hamilton, M. A., Russo, R. C. & Thurston, R. V. (1977). Trimmed Spearman-Karber method for "
     "estimating median lethal concentrations in toxicity bioassays. Environmental Science & "
     "Technology 11 (7), 714–719 ; correction 12 (4), 417 (1978).",
     "Hamilton, M. A., Russo, R. C. & Thurston, R. V. (1977). Trimmed Spearman-Karber method for "
     "estimating median lethal concentrations in toxicity bioassays. Environmental Science & "
     "Technology 11 (7), 714–719; correction 12 (4), 417 (1978)."},
    {Words::WheelerReference,
     "Wheeler, M. W., Park, R. M. & Bailer, A. J. (2006). Comparing median lethal concentration "
     "values using confidence interval overlap or ratio tests. Environmental Toxicology and "
     "Chemistry 25 (5), 1441–1444.",
     "Wheeler, M. W., Park, R. M. & Bailer, A. J. (2006). Comparing median lethal concentration "
     "values using confidence interval overlap or ratio tests. Environmental Toxicology and "
     "Chemistry 25 (5), 1441–1444."},
    {Words::PageLabel, "Page {} sur {}", "Page {} of {}"},
    {Words::FigureUntitled, "Sans titre", "Untitled"},
    {Words::FigureNoEstimate, "{}" NBSP ": pas d'estimation ({})", "{}: no estimate ({})"},
    {Words::FigureLegend, "{}" NBSP ": {}", "{}: {}"},
    {Words::FigureEstimate, "CL50" NBSP "=" NBSP "{}", "LC50" NBSP "=" NBSP "{}"},
    {Words::FigureLimits, " [{}" NBSP ";" NBSP "{}]", " [{};" NBSP "{}]"},
    {Words::FigureNoLimits, " (limites non définies, g ≥ 1)", " (limits undefined, g ≥ 1)"},
    {Words::FigureNaturalMortality, ", mortalité naturelle {}", ", natural mortality {}"},
    {Words::FigureModelNote,
     "Courbes du modèle {} ajusté par maximum de vraisemblance ; entre crochets, limites "
     "fiducielles à {} de la CL50 (Fieller).",
     "Curves of the {} model fitted by maximum likelihood; in brackets, fiducial limits at {} of "
     "the LC50 (Fieller)."},
    {Words::FigureBandNote, "Zones ombrées : limites fiducielles à {} des concentrations létales.",
     "Shaded: fiducial limits at {} of the lethal concentrations."},
    {Words::FigureProbitNote,
     "Mortalité en échelle de probits ; les mortalités observées de 0 et 100" NBSP
     "% sont portées sur les bords.",
     "Mortality on a probit scale; observed mortalities of 0 and 100% are drawn on the edges."},
    {Words::FigureConcentration, "Concentration", "Concentration"},
    {Words::FigureMortality, "Mortalité (%)", "Mortality (%)"},
    {Words::FigureDocumentTitle, "Mortalité en fonction de la concentration",
     "Mortality against concentration"},
    {Words::MethodProbitProfile, "probit (loi normale), limites du profil de vraisemblance",
     "probit (normal distribution), profile-likelihood limits"},
    {Words::MethodLogitProfile, "logit (loi logistique), limites du profil de vraisemblance",
     "logit (logistic distribution), profile-likelihood limits"},
    {Words::MethodCloglogProfile, "cloglog (loi de Weibull), limites du profil de vraisemblance",
     "cloglog (Weibull distribution), profile-likelihood limits"},
    {Words::MethodAverageProfile,
     "moyenne des modèles probit, logit et cloglog (poids d'Akaike), limites des modèles par le "
     "profil de vraisemblance",
     "average of the probit, logit and cloglog models (Akaike weights), the models' limits from "
     "the profile likelihood"},
    {Words::AverageShort, "moyenne des modèles", "model average"},
    {Words::ProfileShort, "{} (profil de vraisemblance)", "{} (profile likelihood)"},
    {Words::NotAskedNote, "—" NBSP ": la CL50 n'est pas parmi les CLx demandées (--lc).",
     "—: the LC50 is not among the LCx asked for (--lc)."},
    {Words::ModelMethodProfile,
     "Modèle {} de la mortalité en fonction du logarithme décimal de la concentration, ajusté "
     "par le maximum de vraisemblance (Finney, 1971) ; covariance des estimations" NBSP ": "
     "inverse de l'information attendue (Fisher) ; limites des CLx à {} par le profil de "
     "vraisemblance (Venzon & Moolgavkar, 1988)" NBSP ": les deux valeurs du log CLx, de part et "
     "d'autre de l'estimation, où le double de la baisse de la log-vraisemblance, maximisée sur "
     "les autres paramètres, atteint le carré du quantile de la loi normale, cherchées jusqu'à {} "
     "décades au-delà des concentrations testées ; une limite qui ne l'atteint pas est dite "
     "«" NBSP "non bornée" NBSP "».",
     "The {} model of mortality against the decimal logarithm of the concentration, fitted by "
     "maximum likelihood (Finney, 1971); covariance of the estimates: the inverse of the "
     "expected (Fisher) information; profile-likelihood limits of the LCx at {} (Venzon & "
     "Moolgavkar, 1988): the two values of log LCx, one on each side of the estimate, where "
     "twice the fall of the log-likelihood, maximised over the other parameters, reaches the "
     "square of the normal quantile, sought up to {} decades beyond the tested concentrations; "
     "a limit that does not reach it is said to be “not bounded”."},
    {Words::HeterogeneityRuleProfile,
     "Quand la probabilité du khi-deux de Pearson est inférieure à {}, l'hétérogénéité est "
     "prise en compte" NBSP ": la covariance est multipliée par le facteur d'hétérogénéité "
     "(khi-deux / ddl), et la baisse de la log-vraisemblance, divisée par ce facteur, est "
     "comparée au carré du quantile de la loi de Student.",
     "When the probability of Pearson's chi-square is below {}, heterogeneity is taken into "
     "account: the covariance is multiplied by the heterogeneity factor (chi-square / df), and "
     "the fall of the log-likelihood, divided by this factor, is compared with the square of "
     "Student's t quantile."},
    {Words::CloglogMethod,
     "Le modèle log-log complémentaire, F(z) = 1 − exp(−exp(z)), est celui d'une loi de Weibull "
     "des tolérances en concentration (Christensen & Nyholm, 1984)" NBSP ": asymétrique, sa "
     "mortalité s'approche de 100" NBSP "% plus vite que de 0" NBSP "%.",
     "The complementary log-log model, F(z) = 1 − exp(−exp(z)), is that of a Weibull "
     "distribution of tolerances in the concentration (Christensen & Nyholm, 1984): asymmetric, "
     "its mortality nears 100% faster than 0%."},
    {Words::AverageMethod,
     "Les modèles probit, logit et log-log complémentaire sont ajustés chacun par le maximum de "
     "vraisemblance (Finney, 1971) ; leur AIC (−2 log-vraisemblance + 2 × nombre de paramètres) "
     "donne à chacun le poids d'Akaike w = exp(−Δ/2) / Σ exp(−Δ/2), Δ étant l'écart de son AIC "
     "à la plus petite. Le log CLx moyen est x̄ = Σ w·x, son erreur type "
     "Σ w·√(SE² + (x − x̄)²), x et SE étant le log CLx de chaque modèle et son erreur type par "
     "la méthode delta, sans facteur d'hétérogénéité ; limites x̄ ∓ z·SE à {} (Buckland, "
     "Burnham & Augustin, 1997).",
     "The probit, logit and complementary log-log models are each fitted by maximum likelihood "
     "(Finney, 1971); their AIC (−2 log-likelihood + 2 × number of parameters) gives each its "
     "Akaike weight w = exp(−Δ/2) / Σ exp(−Δ/2), Δ being the difference of its AIC from the "
     "smallest. The averaged log LCx is x̄ = Σ w·x, its standard error Σ w·√(SE² + (x − x̄)²), "
     "x and SE being each model's log LCx and its standard error by the delta method, without "
     "the heterogeneity factor; limits x̄ ∓ z·SE at {} (Buckland, Burnham & Augustin, 1997)."},
    {Words::AverageLimitsFieller,
     "La CL50 de chaque modèle a ses limites fiducielles de Fieller à {}.",
     "Each model's LC50 has Fieller's fiducial limits at {}."},
    {Words::AverageLimitsProfile,
     "La CL50 de chaque modèle a les limites de son profil de vraisemblance à {} (Venzon & "
     "Moolgavkar, 1988)" NBSP ": les deux valeurs du log CL50 où le double de la baisse de la "
     "log-vraisemblance, maximisée sur les autres paramètres, atteint le carré du quantile, "
     "cherchées jusqu'à {} décades au-delà des concentrations testées.",
     "Each model's LC50 has the limits of its profile likelihood at {} (Venzon & Moolgavkar, "
     "1988): the two values of log LC50 where twice the fall of the log-likelihood, maximised "
     "over the other parameters, reaches the square of the quantile, sought up to {} decades "
     "beyond the tested concentrations."},
    {Words::AverageFigureRule,
     "La figure et la mortalité ajustée des données sont celles du modèle de plus petit AIC, "
     "ici le modèle {}.",
     "The figure and the fitted mortality of the data are those of the model of least AIC, here "
     "the {} model."},
    {Words::FittedByBestNote, "Mortalité ajustée" NBSP ": celle du modèle {}, de plus petit AIC.",
     "Fitted mortality: that of the {} model, of least AIC."},
    {Words::ProfileCaption, "Limites du profil de vraisemblance à {}",
     "Profile-likelihood limits at {}"},
    {Words::NotBoundedNote,
     "Non bornée" NBSP ": pas de limite à {} décades des concentrations testées.",
     "Not bounded: no limit within {} decades of the tested concentrations."},
    {Words::NotFoundCell, "non trouvée", "not found"},
    {Words::NotFoundNote, "Non trouvée" NBSP ": {}.", "Not found: {}."},
    {Words::ModelChoice, "Choix du modèle", "Model choice"},
    {Words::ModelColumn, "Modèle", "Model"},
    {Words::DeltaAic, "Δ AIC", "Δ AIC"},
    {Words::Weight, "Poids", "Weight"},
    {Words::PearsonP, "p (Pearson)", "p (Pearson)"},
    {Words::DevianceP, "p (déviance)", "p (deviance)"},
    {Words::UndefinedValue, "non défini", "undefined"},
    {Words::ModelChoiceNote,
     "AIC = −2 log-vraisemblance + 2 × nombre de paramètres ; Δ AIC" NBSP ": écart à la plus "
     "petite ; poids d'Akaike exp(−Δ/2) / Σ exp(−Δ/2) ; p des tests d'ajustement du khi-deux "
     "de Pearson et de la déviance.",
     "AIC = −2 log-likelihood + 2 × number of parameters; Δ AIC: the difference from the "
     "smallest; Akaike weight exp(−Δ/2) / Σ exp(−Δ/2); p of the goodness-of-fit tests of "
     "Pearson's chi-square and of the deviance."},
    {Words::ChoiceLimitsFieller, "Limites de la CL50" NBSP ": fiducielles à {} (Fieller).",
     "Limits of the LC50: fiducial at {} (Fieller)."},
    {Words::ChoiceLimitsProfile, "Limites de la CL50" NBSP ": du profil de vraisemblance à {}.",
     "Limits of the LC50: of the profile likelihood at {}."},
    {Words::AverageCaption, "Moyenne des modèles (poids d'Akaike)",
     "Average of the models (Akaike weights)"},
    {Words::AverageNote,
     "Limites à {}" NBSP ": log CLx ∓ {} × erreur type (Buckland, Burnham & Augustin, 1997).",
     "Limits at {}: log LCx ∓ {} × standard error (Buckland, Burnham & Augustin, 1997)."},
    {Words::AverageHeterogeneityWarning,
     "Hétérogénéité appliquée aux limites des modèles (p < {})" NBSP ": {} ; la moyenne et son "
     "erreur type n'en tiennent pas compte",
     "Heterogeneity applied to the models' limits (p < {}): {}; the average and its standard "
     "error take no account of it"},
    {Words::AverageFailedWarning,
     "Pas de moyenne des modèles" NBSP ": le modèle {} n'a pas d'estimation",
     "No average of the models: the {} model has no estimate"},
    {Words::BestModelCaption, "Ajustement du modèle de plus petit AIC" NBSP ": {}",
     "Fit of the model of least AIC: {}"},
    {Words::LeastAicAside, "{} (celui de plus petit AIC)", "{} (that of least AIC)"},
    {Words::FigureProfileLegend,
     "La légende donne la CL50 avec les limites du profil de vraisemblance.",
     "The legend gives the LC50 with the profile-likelihood limits."},
    {Words::FigureBestModel, " ({}, plus petit AIC)", " ({}, least AIC)"},
    {Words::FittedFigureCaption,
     "Figure {} – courbe {}" NBSP ": mortalités observées et courbe ajustée du modèle {}, en "
     "échelle de probits, sans zone de limites fiducielles (g ≥ 1) ; les mortalités de 0 et "
     "100" NBSP "% sont portées sur les bords.",
     "Figure {} – curve {}: observed mortalities and fitted curve of the {} model, on a probit "
     "scale, without a band of fiducial limits (g ≥ 1); mortalities of 0 and 100% are drawn on "
     "the edges."},
    {Words::BucklandReference,
     "Buckland, S. T., Burnham, K. P. & Augustin, N. H. (1997). Model selection: an integral "
     "part of inference. Biometrics 53 (2), 603–618.",
     "Buckland, S. T., Burnham, K. P. & Augustin, N. H. (1997). Model selection: an integral "
     "part of inference. Biometrics 53 (2), 603–618."},
    {Words::ChristensenReference,
     "Christensen, E. R. & Nyholm, N. (1984). Ecotoxicological assays with algae: Weibull "
     "dose-response curves. Environmental Science & Technology 18, 713–718.",
     "Christensen, E. R. & Nyholm, N. (1984). Ecotoxicological assays with algae: Weibull "
     "dose-response curves. Environmental Science & Technology 18, 713–718."},
    {Words::VenzonReference,
     "Venzon, D. J. & Moolgavkar, S. H. (1988). A method for computing profile-likelihood-based "
     "confidence intervals. Journal of the Royal Statistical Society, Series C (Applied "
     "Statistics) 37 (1), 87–94.",
     "Venzon, D. J. & Moolgavkar, S. H. (1988). A method for computing profile-likelihood-based "
     "confidence intervals. Journal of the Royal Statistical Society, Series C (Applied "
     "Statistics) 37 (1), 87–94."},
};

#undef NBSP

constexpr bool InKeyOrder() {
  for (std::size_t i = 0; i < std::size(Phrases); ++i)
    if (static_cast<std::size_t>(Phrases[i].key) != i) return false;
  return std::size(Phrases) == static_cast<std::size_t>(Words::Count);
}
static_assert(InKeyOrder(), "one phrase per key, in the order of the keys");

// The English of the engine's sentences (engine/outcomes.cpp), by the French.
struct Translation {
  const char* french;
  const char* english;
};

constexpr Translation OutcomeTranslations[] = {
    {"Pas de convergence dans le nombre d'itérations permis",
     "No convergence within the iterations allowed"},
    {"Dépassement de capacité : une valeur au-delà des nombres représentables",
     "Overflow: a value beyond the numbers that can be represented"},
    {"Moins de deux concentrations différentes", "Fewer than two different concentrations"},
    {"La même mortalité à toutes les concentrations", "The same mortality at every concentration"},
    {"Morts et survivants séparés : pente infinie", "Deaths and survivors apart: infinite slope"},
    {"Pente nulle : la mortalité ne varie pas avec la concentration",
     "Zero slope: mortality does not change with the concentration"},
    {"Maximum local : la vraisemblance est plus haute ailleurs",
     "Local maximum: the likelihood is higher elsewhere"},
    {"Témoin, niveau, seuil ou pourcentage hors des limites",
     "Control, level, threshold or percentage out of range"},
    {"Aucune concentration à analyser", "No concentration to analyse"},
    {"Point invalide : concentration > 0, morts de 0 au nombre d'animaux",
     "Invalid point: concentration > 0, deaths from 0 to the number of animals"},
    {"Témoin invalide : morts de 0 au nombre d'animaux",
     "Invalid control: deaths from 0 to the number of animals"},
    {"Troncature invalide : de 0 à moins de 50 %", "Invalid trim: from 0 to less than 50%"},
    {"Niveau de confiance invalide", "Invalid confidence level"},
    {"Tous les témoins sont morts : correction d'Abbott impossible",
     "Every control animal died: Abbott's correction is impossible"},
    {"Les mortalités lissées n'atteignent pas 50 %", "The smoothed mortalities do not reach 50%"},
    {"Les mortalités lissées dépassent 50 % dès la plus faible concentration",
     "The smoothed mortalities exceed 50% from the lowest concentration on"},
    {"Il faudrait une troncature de 50 % : pas d'estimation",
     "A trim of 50% would be needed: no estimate"},
    {"Troncature trop faible pour ces mortalités", "Trim too small for these mortalities"},
    {"Mortalité partielle : l'intervalle binomial ne s'applique pas",
     "Partial mortality: the binomial interval does not apply"},
    {"Mortalités non monotones : un groupe à 0 % au-dessus d'un à 100 %",
     "Mortalities not monotone: a group at 0% above one at 100%"},
    {"Aucun groupe à 100 % : CL50 au-dessus de la plus forte concentration",
     "No group at 100%: LC50 above the highest concentration"},
    {"Aucun groupe à 0 % : CL50 au-dessous de la plus faible concentration",
     "No group at 0%: LC50 below the lowest concentration"},
    {"non bornée", "not bounded"},
    {"Profil de vraisemblance sans convergence", "No convergence of the likelihood profile"},
};

}  // namespace

std::string_view Say(ReportLanguage language, Words key) {
  const std::size_t at = static_cast<std::size_t>(key);
  if (at >= std::size(Phrases)) return "";
  return language == ReportLanguage::English ? Phrases[at].english : Phrases[at].french;
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  const std::string_view* next = values.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.compare(i, 2, "{}") == 0 && next != values.end()) {
      text += *next++;
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

std::string Fill(ReportLanguage language, Words key, std::initializer_list<std::string_view> values) {
  return Fill(Say(language, key), values);
}

std::string CountOf(ReportLanguage language, long count, Words one, Words many) {
  // French takes the singular for 0 and 1, English for 1 only.
  const bool singular = language == ReportLanguage::French ? count <= 1 : count == 1;
  return std::to_string(count) + " " + std::string(Say(language, singular ? one : many));
}

std::string_view OutcomeSentence(ReportLanguage language, OutcomeText outcome) {
  if (language == ReportLanguage::French) return outcome.sentence;
  for (const Translation& t : OutcomeTranslations)
    if (outcome.sentence == t.french) return t.english;
  return outcome.sentence;
}

char DecimalMark(ReportLanguage language) { return language == ReportLanguage::French ? ',' : '.'; }

const char* LanguageCode(ReportLanguage language) {
  return language == ReportLanguage::French ? "fr" : "en";
}

std::string LethalName(ReportLanguage language, std::string_view percent) {
  return (language == ReportLanguage::French ? "CL" : "LC") + std::string(percent);
}

}  // namespace cl50
