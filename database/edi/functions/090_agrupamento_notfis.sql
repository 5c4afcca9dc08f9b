-- How the NOTFIS import gathers NFs of one recipient group in one note.
--
-- The import sends one note per NF line of a group, each carrying the group's totals. Two hints
-- say when NFs go together instead:
--   - the series hint (the shipper's client row has imp_agrupa_nf_serie): the group's NFs of one
--     series share a note;
--   - the contracting party's hint (the payer chosen in the options has
--     imp_agrupa_cte_contratante, and the NF names a CT-e): the group's NFs under one CT-e share a
--     note.
-- An import whose files make one note per recipient block (the DHL layout) sends every NF of a
-- block under the block's own group and one CT-e key ("BLOCO"), so all of them go on one note.
-- With both, an NF joins only a note of its series and of its CT-e. The first NF of a key makes
-- the note; the later NFs of that key in the same group join it (their NF, cubage and DHL rows
-- go on it; the group's related documents and manifest link are the note's already). A note is
-- remembered for its group and key for the rest of the database session (the import's run starts
-- the memory afresh).
--
-- File-import mode "F" of the note's record procedure reads the hints from the session tables
-- pg_temp.imp_agrupa_nf_serie (serie_nf), pg_temp.imp_agrupa_cte_contratante (cd_chaveacessocte)
-- and pg_temp.importaediserienf (serie, the NF being written), and the group from the header
-- key "grupo_importacao". The batch save of the import takes the same from each staged note's
-- "agrupamento" object ({"grupo", "serie": true, "cte"}).

-- The key under which an NF is gathered with others of its group; null when it makes its own note.
-- (Written with immutable text operators only, so that a statement over many NFs takes the
-- expression in place of a call per NF.)
create function dbo.chave_agrupamento_notfis(agrupa_serie boolean, serie_nf varchar, cte_contratante varchar)
returns text
language sql immutable as $$
  select case when coalesce(agrupa_serie, false) and coalesce(btrim(cte_contratante), '') <> '' then
                'S:' || coalesce(btrim(serie_nf), '') || '|C:' || btrim(cte_contratante)
              when coalesce(agrupa_serie, false) then 'S:' || coalesce(btrim(serie_nf), '')
              when coalesce(btrim(cte_contratante), '') <> '' then 'C:' || btrim(cte_contratante)
         end
$$;

-- The session's memory of the notes made for a group and key.
create function dbo.prepara_agrupamento_notfis()
returns void
language plpgsql as $$
begin
  if to_regclass('pg_temp.importaedi_nd_agrupada') is null then
    create temp table importaedi_nd_agrupada (grupo text, chave text, cod_grupoempresa integer not null,
      numero_nd integer not null, primary key (grupo, chave));
  end if;
end $$;

-- Starts an import run: no note of an earlier run is joined.
create function dbo.inicia_agrupamento_notfis()
returns void
language plpgsql as $$
begin
  perform dbo.prepara_agrupamento_notfis();
  delete from pg_temp.importaedi_nd_agrupada;
end $$;

-- The note already made for the group and key, or null.
create function dbo.nd_agrupada_notfis(grupo text, chave text)
returns dbo.chave_nd
language plpgsql as $$
declare
  nota dbo.chave_nd;
begin
  if grupo is null or chave is null or to_regclass('pg_temp.importaedi_nd_agrupada') is null then
    return null;
  end if;
  select a.cod_grupoempresa, a.numero_nd into nota
    from pg_temp.importaedi_nd_agrupada a where a.grupo = nd_agrupada_notfis.grupo and a.chave = nd_agrupada_notfis.chave;
  return nota;
end $$;

-- Remembers a note made for a group and key.
create function dbo.guarda_nd_agrupada_notfis(grupo text, chave text, cod_grupoempresa integer, numero_nd integer)
returns void
language plpgsql as $$
begin
  if grupo is null or chave is null then
    return;
  end if;
  perform dbo.prepara_agrupamento_notfis();
  insert into pg_temp.importaedi_nd_agrupada values (grupo, chave, cod_grupoempresa, numero_nd)
  on conflict do nothing;
end $$;

-- The key of the NF mode "F" is writing, from the session's hint tables.
create function dbo.chave_agrupamento_notfis_sessao()
returns text
language plpgsql as $$
declare
  agrupa_serie boolean := to_regclass('pg_temp.imp_agrupa_nf_serie') is not null;
  serie varchar(3);
  cte varchar(44);
begin
  if to_regclass('pg_temp.importaediserienf') is not null then
    select s.serie into serie from pg_temp.importaediserienf s limit 1;
  end if;
  if to_regclass('pg_temp.imp_agrupa_cte_contratante') is not null then
    select c.cd_chaveacessocte into cte from pg_temp.imp_agrupa_cte_contratante c limit 1;
  end if;
  return dbo.chave_agrupamento_notfis(agrupa_serie, serie, cte);
end $$;

-- The series of the NF being written (the session table mode "F" reads).
create function dbo.gravaserienfsessao(serie varchar(3))
returns void
language plpgsql as $$
begin
  if to_regclass('pg_temp.importaediserienf') is null then
    create temp table importaediserienf (serie varchar(3));
  end if;
  delete from pg_temp.importaediserienf;
  insert into pg_temp.importaediserienf values (serie);
end $$;

-- The hints of one staged NF ("agrupamento" object, or null for none) written into the session
-- tables mode "F" reads: each table holds the NF's hint, or is dropped when the hint does not apply.
create function dbo.marca_agrupamento_notfis(agrupamento jsonb, serie varchar(3))
returns void
language plpgsql as $$
begin
  perform dbo.gravaserienfsessao(serie);
  if coalesce((agrupamento->>'serie')::boolean, false) then
    if to_regclass('pg_temp.imp_agrupa_nf_serie') is null then
      create temp table imp_agrupa_nf_serie (serie_nf char(3));
    end if;
    delete from pg_temp.imp_agrupa_nf_serie;
    insert into pg_temp.imp_agrupa_nf_serie values (serie);
  else
    drop table if exists pg_temp.imp_agrupa_nf_serie;
  end if;
  if coalesce(btrim(agrupamento->>'cte'), '') <> '' then
    if to_regclass('pg_temp.imp_agrupa_cte_contratante') is null then
      create temp table imp_agrupa_cte_contratante (cd_chaveacessocte varchar(44));
    end if;
    delete from pg_temp.imp_agrupa_cte_contratante;
    insert into pg_temp.imp_agrupa_cte_contratante values (btrim(agrupamento->>'cte'));
  else
    drop table if exists pg_temp.imp_agrupa_cte_contratante;
  end if;
end $$;
