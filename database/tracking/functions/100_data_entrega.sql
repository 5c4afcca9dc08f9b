-- The delivery of a dispatch note: one rule for every screen that records it (the delivery
-- screen, an AWB's direct delivery, the liquidation of a manifest).

-- Why a delivery at `data` received by `recebedor` cannot be recorded on the note, or null
-- when it can: an unknown or cancelled note, no date or receiver, a date before the note's issue
-- (to the minute) or after the server's clock, an occurrence of the note not yet resolved.
create function dbo.recusa_data_entrega_nd(nota dbo.nota_despacho, data timestamp, recebedor varchar)
returns varchar
language plpgsql stable as $$
begin
  if nota.numero_nd is null then
    return 'Nota de Despacho não existe no cadastro.';
  elsif nota.status = 'C' then
    return 'Nota de Despacho Cancelada.';
  elsif data is null or coalesce(btrim(recebedor), '') = '' then
    return 'Preenchimento Obrigatório dos Campos em Vermelho.';
  elsif data < date_trunc('minute', nota.data_emissao) then
    return 'Data de Entrega menor que a Data de Emissão.';
  elsif data > localtimestamp then
    return 'Data de Entrega maior que a Data Atual.';
  elsif exists (select 1 from dbo.view_data_entrega_nd_ocorrencia o
                 where o.cod_grupoempresa_doc = nota.cod_grupoempresa and o.num_doc = nota.numero_nd::varchar
                   and o.status <> 'E') then
    return 'Data de Entrega não foi Atualizada pois a ND possui Ocorrência.' || chr(13) || 'Favor comunicar ao SAC.';
  end if;
  return null;
end $$;

-- The state of a dispatch note for recording its delivery: 'NÃO' when it does not exist; its
-- status; the delivery already recorded (date, receiver, RG, identification); its issue date;
-- whether its sender names its recipients by partner codes and has none for this recipient; and
-- whether its payer demands delivery proofs. An RG typed into the receiver's name after " RG "
-- (older deliveries) is given apart.
create function dbo.stored_fk_nota_despacho_data_entrega(cod_grupoempresa integer, numero_nd integer,
  out retorna varchar(3), out retornastatus varchar(1), out retorna_dataentrega timestamp,
  out retorna_recebedor varchar(20), out retorna_rg varchar(15), out retorna_identificacao varchar(30),
  out retorna_dataemissao timestamp, out ret_exige_coddest_ext boolean, out ret_exige_doctos boolean)
language plpgsql stable as $$
declare
  nota dbo.nota_despacho;
  recebedor varchar;
  corte integer;
begin
  select * into nota from dbo.nota_despacho n
   where n.cod_grupoempresa = stored_fk_nota_despacho_data_entrega.cod_grupoempresa
     and n.numero_nd = stored_fk_nota_despacho_data_entrega.numero_nd;
  ret_exige_coddest_ext := false;
  ret_exige_doctos := false;
  if not found then
    retorna := 'NÃO';
    return;
  end if;
  retorna := 'SIM';
  retornastatus := nota.status;
  retorna_dataentrega := nota.ext_data_entrega_realizada;
  retorna_dataemissao := nota.data_emissao;
  retorna_identificacao := coalesce(nota.ext_identificacao, '');
  recebedor := btrim(coalesce(nota.ext_recebedor, ''));
  corte := position(' RG ' in upper(recebedor));
  retorna_rg := coalesce(nullif(btrim(nota.ext_rg), ''), '');
  if corte > 0 then
    if retorna_rg = '' then
      retorna_rg := btrim(substr(recebedor, corte + 4))::varchar(15);
    end if;
    recebedor := btrim(substr(recebedor, 1, corte - 1));
  end if;
  retorna_recebedor := recebedor::varchar(20);
  ret_exige_coddest_ext := exists (
    select 1 from dbo.cliente_fornecedor_parceiro c
     where c.cod_cnpj_cpf_fornecedor = nota.rem_cod_cnpj_cpf
       and not exists (select 1 from dbo.cliente_fornecedor_parceiro f
                        where f.cod_cnpj_cpf_fornecedor = nota.rem_cod_cnpj_cpf
                          and f.cod_cnpj_cpf_parceiro = nota.dest_cod_cnpj_cpf));
  ret_exige_doctos := exists (
    select 1 from dbo.cliente c
     where c.codigo_cnpj_cpf = dbo.cnpj_pagador_nd(nota.cod_grupoempresa, nota.numero_nd)
       and c.comprov_entrega = 'S');
end $$;

-- Records that a dispatch note was delivered: date and time, receiver, identification, RG and
-- status (normally "E"). The note is locked first, so two clerks recording it one after the
-- other both pass the checks on what the first wrote. Refusals (`dbo.recusa_data_entrega_nd`),
-- in `ret_msg` or raised when `raiseerror`, write nothing.
create function dbo.stored_atualiza_nota_despacho_data_entrega(
  cod_grupoempresa integer, numero_nd integer, ext_data_entrega_realizada timestamp, ext_recebedor varchar(20),
  identificacao varchar(30), rg varchar(15), acao_web varchar(1), ext_sig_empresa_romaneio_distr integer,
  ext_cod_romaneio_distr integer, envio varchar(1), status varchar(1),
  out rem_siglaaerea varchar(3), out dest_siglaaerea varchar(3), inout ret_msg varchar(255) default null,
  raiseerror boolean default true)
language plpgsql as $$
declare
  nota dbo.nota_despacho;
begin
  select * into nota from dbo.nota_despacho n
   where n.cod_grupoempresa = stored_atualiza_nota_despacho_data_entrega.cod_grupoempresa
     and n.numero_nd = stored_atualiza_nota_despacho_data_entrega.numero_nd
     for update;
  ret_msg := dbo.recusa_data_entrega_nd(nota, ext_data_entrega_realizada, ext_recebedor);
  if ret_msg is not null then
    if coalesce(raiseerror, true) then
      raise exception '%', ret_msg;
    end if;
    return;
  end if;
  update dbo.nota_despacho n
     set ext_data_entrega_realizada = stored_atualiza_nota_despacho_data_entrega.ext_data_entrega_realizada,
         ext_recebedor = upper(btrim(stored_atualiza_nota_despacho_data_entrega.ext_recebedor)),
         ext_identificacao = upper(btrim(identificacao)), ext_rg = upper(btrim(rg)),
         ext_sig_empresa_romaneio_distr = coalesce(stored_atualiza_nota_despacho_data_entrega.ext_sig_empresa_romaneio_distr,
                                                   n.ext_sig_empresa_romaneio_distr),
         ext_cod_romaneio_distr = coalesce(stored_atualiza_nota_despacho_data_entrega.ext_cod_romaneio_distr, n.ext_cod_romaneio_distr),
         envio = coalesce(stored_atualiza_nota_despacho_data_entrega.envio, n.envio),
         acao_web = coalesce(stored_atualiza_nota_despacho_data_entrega.acao_web, n.acao_web),
         status = coalesce(stored_atualiza_nota_despacho_data_entrega.status, 'E')
   where n.cod_grupoempresa = nota.cod_grupoempresa and n.numero_nd = nota.numero_nd;
  rem_siglaaerea := nota.rem_siglaaerea;
  dest_siglaaerea := nota.dest_siglaaerea;
end $$;
