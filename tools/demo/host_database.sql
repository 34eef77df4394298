-- The sample host database's rows (its tables come from registration/host_schema.sql): a
-- few settings and clock models of other makers already in place.
INSERT INTO configs VALUES ('Empresa', 'Padaria Modelo Ltda');
INSERT INTO configs VALUES ('Com_Texto', 'True');
INSERT INTO configs VALUES ('Tolerancia_Minutos', '10');

INSERT INTO equipamentos_modelos (id, marca, modelo, prg_configuracao, prg_env_dados, prg_rec_dados,
  prg_nome_janela_rec_dados, buscar_diretorio_sistema, rec_nome_arquivo, rec_cracha_ini, rec_cracha_tam,
  rec_data_ini, rec_data_tam, rec_hora_ini, rec_hora_tam, rec_equip_ini, rec_equip_tam, rec_sentido_ini,
  rec_sentido_tam, rec_funcao_ini, rec_funcao_tam, formato_data)
VALUES
  (12, 'Cronos', 'CR-200', 'Cronos\config.exe', 'Cronos\envia.exe', 'Cronos\recebe.exe', 'Cronos Coleta',
   1, 'Cronos\coleta.txt', 1, 6, 8, 8, 17, 4, 0, 0, 0, 0, 0, 0, 'ddmmaaaa'),
  (31, 'Pontual', 'P10', 'Pontual\p10cfg.exe', 'Pontual\p10.exe /e', 'Pontual\p10.exe /r', 'P10',
   1, 'Pontual\marcas.txt', 1, 8, 10, 6, 17, 4, 22, 2, 0, 0, 0, 0, 'ddmmaa');
