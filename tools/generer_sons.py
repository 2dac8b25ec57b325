#!/usr/bin/env python3
"""Regenerates the spoken cues of resources/sons/ from resources/sons/sons.tsv.

Each row of the table (number, cue file name, French words) gives
resources/sons/<number>.wav: the words spoken by espeak-ng's French voice,
then, with sox, normalised, converted to PCM 11025 Hz, 8 bits unsigned, mono,
and trimmed of its leading and trailing silence. Wav files of numbers that no
longer have a row are removed.

    python3 tools/generer_sons.py            # every row
    python3 tools/generer_sons.py 141 246    # only these numbers

Needs espeak-ng and sox (Debian packages espeak-ng, sox).
"""
import os
import shutil
import subprocess
import sys
import tempfile

ICI = os.path.dirname(os.path.abspath(__file__))
DOSSIER = os.path.join(ICI, "..", "resources", "sons")
TABLE = os.path.join(DOSSIER, "sons.tsv")

VOIX = "fr"
VITESSE = "165"        # words a minute
SEUIL_SILENCE = "0.5%"  # what counts as silence at either end
TAUX = "11025"


def lire_table():
    lignes = []
    with open(TABLE, encoding="utf-8") as f:
        for n, ligne in enumerate(f, 1):
            ligne = ligne.rstrip("\n")
            if not ligne or ligne.startswith("#"):
                continue
            champs = ligne.split("\t")
            if len(champs) != 3 or not champs[0].isdigit() or not champs[1] or not champs[2].strip():
                sys.exit(f"{TABLE}:{n}: ligne invalide: {ligne!r}")
            lignes.append((int(champs[0]), champs[1], champs[2].strip()))
    numeros = [l[0] for l in lignes]
    noms = [l[1] for l in lignes]
    if len(set(numeros)) != len(numeros) or len(set(noms)) != len(noms):
        sys.exit(f"{TABLE}: numéro ou nom en double")
    return lignes


def generer(numero, paroles, tmp):
    brut = os.path.join(tmp, f"{numero}-voix.wav")
    sortie = os.path.join(DOSSIER, f"{numero}.wav")
    subprocess.run(["espeak-ng", "-v", VOIX, "-s", VITESSE, "-w", brut, paroles], check=True)
    # -D: no dither, so that the silence between words stays silent in 8 bits.
    subprocess.run(["sox", brut, "-D", "-r", TAUX, "-c", "1", "-b", "8", "-e", "unsigned-integer", sortie,
                    "norm", "-1",
                    "silence", "1", "0.005", SEUIL_SILENCE,
                    "reverse", "silence", "1", "0.005", SEUIL_SILENCE, "reverse"],
                   check=True)
    if os.path.getsize(sortie) <= 44 + 1000:
        sys.exit(f"{sortie}: enregistrement vide pour {paroles!r}")


def main():
    for outil in ("espeak-ng", "sox"):
        if not shutil.which(outil):
            sys.exit(f"{outil} est introuvable (paquet Debian {outil})")
    lignes = lire_table()
    voulus = {int(a) for a in sys.argv[1:]}
    with tempfile.TemporaryDirectory() as tmp:
        for numero, nom, paroles in lignes:
            if voulus and numero not in voulus:
                continue
            generer(numero, paroles, tmp)
            print(f"{numero}.wav  {nom}  «{paroles}»")
    if not voulus:
        gardes = {f"{l[0]}.wav" for l in lignes}
        for f in os.listdir(DOSSIER):
            if f.endswith(".wav") and f not in gardes:
                os.remove(os.path.join(DOSSIER, f))
                print(f"supprimé: {f}")


if __name__ == "__main__":
    main()
