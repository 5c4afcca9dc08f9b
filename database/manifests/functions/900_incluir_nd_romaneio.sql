-- Putting a registered dispatch note on a load manifest without the manifest screen: the notes an
-- import made for a manifest go on it at the end of each file.

-- Why a dispatch note in this status may not go on a manifest; empty when it may.
create function dbo.romaneio_recusa_status_nd(status varchar)
returns varchar
language sql immutable as $$
  select case when coalesce($1, '') in ('L', 'V', 'A') then ''
              when $1 = 'C' then 'REMESSA CANCELADA.'
              when $1 = 'D' then 'REMESSA DEVOLVIDA AO REMETENTE.'
              when $1 = 'E' then 'REMESSA ENTREGUE.'
              when $1 = 'I' then 'REMESSA INDENIZADA.'
              when $1 = 'R' then 'REMESSA EM R.O.L. NÃO LIQUIDADO.'
              when $1 = 'S' then 'REMESSA SUSPENSA PELO SAC.'
              when $1 = 'T' then 'REMESSA EM TRANSFERÊNCIA.'
              when $1 = 'X' then 'REMESSA PENDENTE.'
              when $1 = 'Z' then 'REMESSA À INDENIZAR.'
              else format('REMESSA NÃO LIBERADA. [ %s ]', $1) end
$$;

-- The caption the manifest screen shows that refusal under: the suspended and transferring
-- notes and any status the list does not know are warnings, the others information.
create function dbo.romaneio_recusa_status_nd_titulo(status varchar)
returns varchar
language sql immutable as $$
  select case when coalesce($1, '') in ('L', 'V', 'A') then ''
              when $1 in ('C', 'D', 'E', 'I', 'R', 'X', 'Z') then 'Informação'
              else 'Aviso' end
$$;

-- Puts a dispatch note on a manifest in transit as a new item carrying what the manifest screen
-- copies from a registered note: volumes, weights, freight and declared values, the party the
-- vehicle visits (the sender for a note being returned, else the recipient) and the other one,
-- the FOB and cash marks, the destination airport, the packaging and the value-collection
-- service. The item goes through the item's record procedure, which links the note to the
-- manifest and puts it in transit; the manifest's escort mark follows its new declared value.
-- Refusals come back in ret_msg and write nothing: a manifest not registered, an occurrence
-- record, a manifest no longer in transit; a note not registered, standing on another manifest
-- still in transit, with an open occurrence, or in a status that keeps it off manifests. A note
-- already on this manifest is left as it is. The manifest row is locked, so that two sessions
-- adding notes to it number their items one after the other.
create function dbo.stored_incluir_nd_romaneio(cod_grupoempresa_rol integer, numero_rol integer,
                                               cod_grupoempresa integer, numero_nd integer,
                                               inout ret_msg varchar(255) default null)
language plpgsql as $$
declare
  rol record;
  nd record;
  visitado record;
  outro record;
  item record;
begin
  ret_msg := '';
  select r.status, r.tp_rol into rol from dbo.romaneio r
   where r.cod_grp_emp_origem = cod_grupoempresa_rol and r.numero_seq = numero_rol
     for update;
  if not found then
    ret_msg := format('Romaneio %s-%s não cadastrado.', cod_grupoempresa_rol, numero_rol);
    return;
  end if;
  if rol.tp_rol = 'O' then
    ret_msg := format('O registro %s-%s é de ocorrência, não um Romaneio.', cod_grupoempresa_rol, numero_rol);
    return;
  end if;
  if rol.status <> 'L' then
    ret_msg := format('O Romaneio %s-%s não está em trânsito: não recebe remessas.', cod_grupoempresa_rol, numero_rol);
    return;
  end if;

  select * into nd from dbo.view_nd_romaneio v
   where v.cod_grupoempresa = stored_incluir_nd_romaneio.cod_grupoempresa
     and v.numero_nd = stored_incluir_nd_romaneio.numero_nd;
  if not found then
    ret_msg := format('Nota de Despacho %s-%s não localizada.', cod_grupoempresa, numero_nd);
    return;
  end if;
  if nd.ext_sig_empresa_romaneio_distr = cod_grupoempresa_rol and nd.ext_cod_romaneio_distr = numero_rol
     and dbo.romaneio_item_em_transito(cod_grupoempresa_rol, numero_rol, nd.ext_cod_romaneio_distr_item) then
    return;
  end if;
  if nd.ext_cod_romaneio_distr is not null and coalesce(nd.statusrol, '') not in ('C', 'E')
     and coalesce(nd.remanejar, '') <> 'S' and btrim(coalesce(nd.codigo_ocorr, '')) = '' then
    ret_msg := 'Remessa alocada em ROL não liquidado.';
    return;
  end if;
  if exists (select 1 from dbo.view_data_entrega_nd_ocorrencia o
              where o.cod_grupoempresa = stored_incluir_nd_romaneio.cod_grupoempresa
                and o.num_doc = stored_incluir_nd_romaneio.numero_nd::text and o.tipo_doc = 'E' and o.status <> 'E') then
    ret_msg := 'Esta remessa possui Ocorrência. Favor comunicar ao SAC.';
    return;
  end if;
  ret_msg := dbo.romaneio_recusa_status_nd(btrim(nd.status));
  if ret_msg <> '' then
    return;
  end if;

  if nd.status = 'V' then
    select nd.rem_nome as nome, nd.rem_fone as fone, nd.rem_endereco as endereco, nd.rem_bairro as bairro,
           nd.rem_cidade as cidade, nd.rem_cep as cep, nd.rem_cod_cnpj_cpf as cnpj, nd.rem_estado as uf into visitado;
    select nd.dest_nome as nome, nd.dest_fone as fone, nd.dest_endereco as endereco, nd.dest_bairro as bairro,
           nd.dest_cidade as cidade, nd.dest_cep as cep, nd.dest_cod_cnpj_cpf as cnpj, nd.dest_estado as uf into outro;
  else
    select nd.dest_nome as nome, nd.dest_fone as fone, nd.dest_endereco as endereco, nd.dest_bairro as bairro,
           nd.dest_cidade as cidade, nd.dest_cep as cep, nd.dest_cod_cnpj_cpf as cnpj, nd.dest_estado as uf into visitado;
    select nd.rem_nome as nome, nd.rem_fone as fone, nd.rem_endereco as endereco, nd.rem_bairro as bairro,
           nd.rem_cidade as cidade, nd.rem_cep as cep, nd.rem_cod_cnpj_cpf as cnpj, nd.rem_estado as uf into outro;
  end if;

  select i.retmsg into item
    from dbo.stored_iae_romaneioitem(
      'I', null, cod_grupoempresa_rol, nd.cod_grupoempresa, numero_rol, nd.numero_nd::text, 'S', 'E',
      nd.data_emissao, null, null, null, null, null, null,
      left(visitado.nome, 40), left(visitado.fone, 40), left(visitado.endereco, 40), left(visitado.bairro, 20),
      left(visitado.cidade, 50), left(visitado.cnpj, 14), left(visitado.cep, 8),
      nd.quant_tot_pesoreal, nd.quant_tot_pesocubado, nd.quant_tot_volume,
      case when nd.status = 'V' then 'S' else 'N' end, 'N',
      case when nd.cif_fob = 'F' then 'S' else 'N' end, nd.valor_tot_frete_nd,
      coalesce(nullif(btrim(nd.avista), ''), 'N'), null, null, null,
      left(outro.nome, 40), left(outro.cnpj, 14), left(outro.fone, 40), left(outro.endereco, 40),
      left(outro.bairro, 40), left(outro.cidade, 50), left(outro.cep, 8), null,
      left(visitado.uf, 2), left(outro.uf, 2), null, null, nd.sigla_grupoempresa, left(nd.dest_siglaaerea, 3),
      nd.valor_tot_nota_fiscal,
      case when nd.status_carga = 'V' then nd.cod_grupoempresa end,
      case when nd.status_carga = 'V' then nd.numero_nd end,
      case when nd.status_carga = 'V' then 'V' else 'N' end,
      rol.status, null, 'N', null, null, left(nd.embalagem, 20), false, null, null, null, null, null, null, null,
      null, null, null) i;
  ret_msg := coalesce(item.retmsg, '');
  if ret_msg = '' then
    perform dbo.stored_altera_rol_escolta(cod_grupoempresa_rol, numero_rol, null);
  end if;
end;
$$;
