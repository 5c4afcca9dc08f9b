-- The classes of a dispatch note's result in the production report: a note takes the class of
-- the greatest lower bound (result in percent of its revenue) it reaches.
create table dbo.classe_resultado (
  perc_minimo  numeric(9,2) primary key,
  classe       varchar(20) not null
);
