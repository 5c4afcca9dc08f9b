-- The vias of the air network, as far as the surcharge exceptions and the confrete rules read them
-- (the air network's own screen keeps the rest of a via).
create table dbo.malha_aerea_via (
  sig_via               varchar(3) primary key,
  ds_via                varchar(100),
  hr_sefaz_ini          varchar(5),
  hr_sefaz_fim          varchar(5),
  hr_sefaz_ini_feriado  varchar(5),
  hr_sefaz_fim_feriado  varchar(5)
);
