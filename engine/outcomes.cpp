#include "engine/outcomes.h"

namespace cl50 {

bool NoEstimateExists(FitOutcome outcome) {
  return outcome == FitOutcome::TooFewConcentrations || outcome == FitOutcome::NoMortalityChange ||
         outcome == FitOutcome::Separated || outcome == FitOutcome::FlatLine;
}

OutcomeText Describe(FitOutcome outcome) {
  switch (outcome) {
    case FitOutcome::Ok: return {"ok", ""};
    case FitOutcome::NoConvergence:
      return {"no_convergence", "Pas de convergence dans le nombre d'itérations permis"};
    case FitOutcome::Overflow:
      return {"overflow", "Dépassement de capacité : une valeur au-delà des nombres représentables"};
    case FitOutcome::TooFewConcentrations:
      return {"too_few_concentrations", "Moins de deux concentrations différentes"};
    case FitOutcome::NoMortalityChange:
      return {"no_mortality_change", "La même mortalité à toutes les concentrations"};
    case FitOutcome::Separated:
      return {"separated", "Morts et survivants séparés : pente infinie"};
    case FitOutcome::FlatLine:
      return {"flat_line", "Pente nulle : la mortalité ne varie pas avec la concentration"};
    case FitOutcome::LowerMaximum:
      return {"lower_maximum", "Maximum local : la vraisemblance est plus haute ailleurs"};
    case FitOutcome::InvalidOptions:
      return {"invalid_options", "Témoin, niveau, seuil ou pourcentage hors des limites"};
  }
  return {"unknown", ""};
}

OutcomeText Describe(SpearmanKarberStatus status) {
  switch (status) {
    case SpearmanKarberStatus::Ok: return {"ok", ""};
    case SpearmanKarberStatus::NoGroups: return {"no_groups", "Aucune concentration à analyser"};
    case SpearmanKarberStatus::InvalidGroup:
      return {"invalid_group", "Point invalide : concentration > 0, morts de 0 au nombre d'animaux"};
    case SpearmanKarberStatus::InvalidControl:
      return {"invalid_control", "Témoin invalide : morts de 0 au nombre d'animaux"};
    case SpearmanKarberStatus::InvalidTrim:
      return {"invalid_trim", "Troncature invalide : de 0 à moins de 50 %"};
    case SpearmanKarberStatus::InvalidConfidence:
      return {"invalid_confidence", "Niveau de confiance invalide"};
    case SpearmanKarberStatus::ControlAllDead:
      return {"control_all_dead", "Tous les témoins sont morts : correction d'Abbott impossible"};
    case SpearmanKarberStatus::NeverReachesHalf:
      return {"never_reaches_half", "Les mortalités lissées n'atteignent pas 50 %"};
    case SpearmanKarberStatus::NeverBelowHalf:
      return {"never_below_half",
              "Les mortalités lissées dépassent 50 % dès la plus faible concentration"};
    case SpearmanKarberStatus::TrimTooLarge:
      return {"trim_too_large", "Il faudrait une troncature de 50 % : pas d'estimation"};
    case SpearmanKarberStatus::TrimTooSmall:
      return {"trim_too_small", "Troncature trop faible pour ces mortalités"};
  }
  return {"unknown", ""};
}

OutcomeText Describe(BinomialStatus status) {
  switch (status) {
    case BinomialStatus::Ok: return {"ok", ""};
    case BinomialStatus::NoGroups: return Describe(SpearmanKarberStatus::NoGroups);
    case BinomialStatus::InvalidGroup: return Describe(SpearmanKarberStatus::InvalidGroup);
    case BinomialStatus::PartialMortality:
      return {"partial_mortality", "Mortalité partielle : l'intervalle binomial ne s'applique pas"};
    case BinomialStatus::Reversed:
      return {"reversed", "Mortalités non monotones : un groupe à 0 % au-dessus d'un à 100 %"};
    case BinomialStatus::AboveHighest:
      return {"above_highest", "Aucun groupe à 100 % : CL50 au-dessus de la plus forte concentration"};
    case BinomialStatus::BelowLowest:
      return {"below_lowest", "Aucun groupe à 0 % : CL50 au-dessous de la plus faible concentration"};
  }
  return {"unknown", ""};
}

OutcomeText Describe(LimitBound bound) {
  switch (bound) {
    case LimitBound::Bounded: return {"bounded", ""};
    case LimitBound::NotBounded: return {"not_bounded", "non bornée"};
    case LimitBound::NoConvergence:
      return {"no_convergence", "Profil de vraisemblance sans convergence"};
  }
  return {"unknown", ""};
}

}  // namespace cl50
