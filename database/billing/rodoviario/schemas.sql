-- Functions named by the road billing's catalogues (tbdconfigrelitem.cmd_sql,
-- tbdvalidacaomotivo.cmd_sql): only the database owner creates them; the program calls the one a
-- row names, with its parameters bound.
create schema if not exists vev_consulta;
