-- Courtesy NDs: a dispatch note the forwarder decides not to charge stays out of invoicing
-- (dbo.nd_nao_faturadas and dbo.recusa_nd_fatura leave out cortesia "S"), with the reason and
-- the moment of the decision on the note.

-- The invoice that bills an ND (a live item of it), null when none.
create function dbo.fatura_da_nd(grupo integer, numero integer)
returns integer
language sql stable as $$
  select i.num_fat from dbo.faturaitem i
   where i.cod_grupoempresa = grupo and i.num_nd = numero and coalesce(i.status, '') <> 'C'
   order by i.num_fat desc limit 1
$$;

-- What the courtesy screen needs to know of an ND: whether it exists ("SIM"/"NÃO"), its status
-- ("C" cancelled, "F" already a courtesy, else the note's own), the invoice that holds it (null
-- when none) and, for a courtesy, its reason and date.
create function dbo.stored_fk_nota_despacho_cortesia(cod_grupoempresa integer, numero_nd integer,
  out retorna varchar(3), out retornastatus varchar(1), out retornafatura integer, out retornaobs varchar(60),
  out retornadata timestamp)
language plpgsql stable as $$
declare
  n record;
begin
  select x.status, x.cortesia, x.cortesia_motivo, x.cortesia_data, dbo.fatura_da_nd(x.cod_grupoempresa, x.numero_nd) as fatura
    into n
    from dbo.nota_despacho x
   where x.cod_grupoempresa = stored_fk_nota_despacho_cortesia.cod_grupoempresa
     and x.numero_nd = stored_fk_nota_despacho_cortesia.numero_nd;
  if not found then
    retorna := 'NÃO';
    return;
  end if;
  retorna := 'SIM';
  retornafatura := n.fatura;
  retornastatus := case when coalesce(n.status, '') = 'C' then 'C' when n.cortesia = 'S' or n.status = 'F' then 'F' else n.status end;
  if n.cortesia = 'S' then
    retornaobs := left(n.cortesia_motivo, 60);
    retornadata := n.cortesia_data;
  end if;
end;
$$;

-- Makes an ND a courtesy ("T", with its reason) or takes the courtesy back ("C"). The note is
-- locked and checked again (a clerk may have invoiced or cancelled it since the screen looked);
-- the moment is the server's clock; the change goes to the note's change log with the session's
-- reason. Refusals are raised with the screen's own texts.
create function dbo.stored_atualiza_nota_despacho_cortesia(tipo varchar(1), cod_grupoempresa integer, numero_nd integer,
  data timestamp default null, obs varchar(60) default null)
returns void
language plpgsql as $$
declare
  antes dbo.nota_despacho;
  texto varchar := 'Nota de Despacho Nº. ' || numero_nd;
begin
  if tipo not in ('T', 'C') then
    raise exception 'Operação de cortesia inválida: %.', tipo;
  end if;
  select * into antes from dbo.nota_despacho x
   where x.cod_grupoempresa = stored_atualiza_nota_despacho_cortesia.cod_grupoempresa
     and x.numero_nd = stored_atualiza_nota_despacho_cortesia.numero_nd
     for update;
  if not found then
    raise exception '% não Existe.', texto;
  end if;
  if dbo.fatura_da_nd(antes.cod_grupoempresa, antes.numero_nd) is not null then
    raise exception '% já Faturada. No. %', texto, dbo.fatura_da_nd(antes.cod_grupoempresa, antes.numero_nd);
  end if;
  if coalesce(antes.status, '') = 'C' then
    raise exception '% esta Cancelada.', texto;
  end if;
  if tipo = 'T' then
    if antes.cortesia = 'S' or antes.status = 'F' then
      raise exception '% já transformada em Cortesia.', texto;
    end if;
    if nullif(btrim(obs), '') is null then
      raise exception 'Preenchimento Obrigatório do Campo Motivo.';
    end if;
    update dbo.nota_despacho x set cortesia = 'S', cortesia_motivo = left(btrim(obs), 60), cortesia_data = localtimestamp(0)
     where x.cod_grupoempresa = antes.cod_grupoempresa and x.numero_nd = antes.numero_nd;
  else
    if coalesce(antes.cortesia, 'N') <> 'S' then
      raise exception '% não é uma Cortesia.', texto;
    end if;
    update dbo.nota_despacho x set cortesia = 'N', cortesia_motivo = null, cortesia_data = null
     where x.cod_grupoempresa = antes.cod_grupoempresa and x.numero_nd = antes.numero_nd;
  end if;
  perform dbo.registra_alteracao_nd(antes);
end;
$$;
