-- The RPO column rows as the level screen toggles them (the trigger on the table checks the right).
create view dbo.view_rpo_colunas as
select seq, nivel, coluna, enabled from dbo.rpo_colunas;

-- The RP column rows as the RP screen toggles them (the trigger on the table checks the right).
create view dbo.view_rp_colunas as
select seq, nivel, coluna, enabled from dbo.rp_colunas;
