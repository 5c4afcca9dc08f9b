-- The layout of the sheet of city localities for the client deadline rules: cities by name and
-- state, locality "C"/"Capital" or "I"/"Interior". An import's staging table is an empty copy.
create table dbo.planilha_prazo_cidade_localizacao (
  cidade      varchar(50),
  estado      varchar(255),
  localidade  varchar(50)
);
